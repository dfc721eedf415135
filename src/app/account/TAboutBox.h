#pragma once
// TAboutBox (关于): the product line and how to reach the producer of the account (its
// producer line, home page and service number); "确定" closes it.

#include <QDialog>

namespace fb::storage {
struct UserInfo;
}

namespace fb::app {

class TAboutBox : public QDialog {
    Q_OBJECT
public:
    explicit TAboutBox(const storage::UserInfo &user, QWidget *parent = nullptr);
};

} // namespace fb::app
