/*
 * Builds the whole dialog in its constructor: first the labels and the button, then the layouts
 * that place them. The account's texts are copied into labels, so `user` is not needed once the
 * constructor returns. Widgets have the dialog as parent and go away with it, so no pointers are
 * kept.
 */
#include "app/account/TAboutBox.h"

#include "app/Icons.h"
#include "storage/UserRecords.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace fb::app {

TAboutBox::TAboutBox(const storage::UserInfo &user, QWidget *parent, bool updatedByPackageManager)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("TAboutBox"));
    setWindowTitle(QStringLiteral("关于"));

    auto *icon = new QLabel(this);
    icon->setPixmap(makeIcon(IconKind::Program, 64).pixmap(64, 64));
    icon->setAlignment(Qt::AlignTop);

    auto *product = new QLabel(QStringLiteral("VeduriZUR学校系列软件之分班"), this);
    product->setObjectName(QStringLiteral("ProductName"));
    // The heading starts from the label's own font, so it follows the desktop's setting: 10 points
    // become 12.
    QFont bold = product->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.2);
    product->setFont(bold);
    auto *contact = new QLabel(QStringLiteral("如果您对本产品有任何要求和建议请联系:"), this);
    auto *producer = new QLabel(user.Producer, this);
    producer->setObjectName(QStringLiteral("lbProducer"));
    auto *homePage = new QLabel(this);
    homePage->setObjectName(QStringLiteral("lbHomePage"));
    homePage->setText(user.HomePage);
    homePage->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto *serviceCall = new QLabel(user.ServiceCall, this);
    serviceCall->setObjectName(QStringLiteral("lbServiceCall"));
    serviceCall->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto *licence = new QLabel(QStringLiteral("本程序是自由软件，按 GNU 通用公共许可证第3版或（由您选择）任何更新的版本"
                                              "（GPL-3.0-or-later）发布，不提供任何担保。"),
                               this);
    licence->setObjectName(QStringLiteral("lbLicence"));
    // The licence sentence is far wider than the dialog, so it must wrap instead of stretching the
    // window.
    licence->setWordWrap(true);

    // The account's texts come from the store: shown as they are, never as markup.
    for (QLabel *l : {producer, homePage, serviceCall})
        l->setTextFormat(Qt::PlainText);

    auto *ok = new QPushButton(QStringLiteral("确定"), this);
    ok->setObjectName(QStringLiteral("OKButton"));
    // Enter presses this button, which closes the dialog through accept().
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    auto *text = new QVBoxLayout;
    text->addWidget(product);
    text->addSpacing(10);
    text->addWidget(contact);
    text->addWidget(producer);
    text->addWidget(homePage);
    text->addWidget(serviceCall);
    text->addSpacing(10);
    text->addWidget(licence);
    // The line is made only when it applies; otherwise no "lbUpdates" child exists, so a search
    // for it by name gives null.
    if (updatedByPackageManager) {
        auto *updates = new QLabel(PackageManagerText(), this);
        updates->setObjectName(QStringLiteral("lbUpdates"));
        text->addSpacing(10);
        text->addWidget(updates);
    }
    // The stretch takes up spare height, so the lines stay together at the top beside the icon.
    text->addStretch();
    auto *top = new QHBoxLayout;
    top->addWidget(icon);
    top->addSpacing(12);
    top->addLayout(text, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addLayout(buttons);
    setMinimumWidth(360);
}

} // namespace fb::app
