#pragma once
// TAboutBox (关于): the product line and how to reach the producer of the account (its
// producer line, home page and service number); "确定" closes it. For a program installed
// by the package manager it also says that the package manager updates it.

#include <QDialog>

namespace fb::storage {
struct UserInfo;
}

namespace fb::app {

class TAboutBox : public QDialog {
    Q_OBJECT
public:
    explicit TAboutBox(const storage::UserInfo &user, QWidget *parent = nullptr,
                       bool updatedByPackageManager = false);

    static QString PackageManagerText()
    {
        return QStringLiteral("本程序由系统的软件包管理器安装和更新，不自行更新。");
    }
};

} // namespace fb::app
