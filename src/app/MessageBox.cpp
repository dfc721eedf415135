/*
 * Puts a message to the user in a modal dialog, or to the installed hook in place of the dialog,
 * and reports the chosen button. The convenience functions only fill in a Shown and pass it to
 * show(), which settles the button set first so that hook and dialog work with the same one. The
 * hook is shared by the whole process and stays until setHook() replaces it.
 */
#include "app/MessageBox.h"

#include <QMessageBox>
#include <QPushButton>

#include <utility>

namespace fb::app {

namespace {

// A local static is built on first use, so the hook can be set even while other static objects are
// still being initialised. The reference lets setHook() assign to it.
MessageBox::Hook &hookSlot()
{
    static MessageBox::Hook hook;
    return hook;
}

QMessageBox::Icon toQt(MessageBox::Icon icon)
{
    switch (icon) {
    case MessageBox::Information: return QMessageBox::Information;
    case MessageBox::Warning: return QMessageBox::Warning;
    case MessageBox::Critical: return QMessageBox::Critical;
    case MessageBox::Question: return QMessageBox::Question;
    }
    return QMessageBox::NoIcon;
}

// Captions are plain UTF-16 literals so that the table can be constexpr, which a QString member
// would prevent.
struct ButtonText {
    MessageBox::Button button;
    QMessageBox::ButtonRole role;
    const char16_t *text;
};

// The buttons carry Chinese captions whatever the desktop's language is.
constexpr ButtonText kButtons[] = {
    {MessageBox::Yes, QMessageBox::YesRole, u"是"},
    {MessageBox::No, QMessageBox::NoRole, u"否"},
    {MessageBox::Ok, QMessageBox::AcceptRole, u"确定"},
    {MessageBox::Cancel, QMessageBox::RejectRole, u"取消"},
};

} // namespace

// Yes|No gives No and Ok|Cancel gives Cancel, so dismissing a question never confirms it.
MessageBox::Button MessageBox::escapeButton(Buttons buttons)
{
    for (Button b : {Cancel, No, Ok})
        if (buttons.testFlag(b))
            return b;
    return Ok;
}

MessageBox::Button MessageBox::show(QWidget *parent, const Shown &box)
{
    // An empty set becomes Ok, so there is a button to answer with.
    const Buttons buttons = box.buttons ? box.buttons : Buttons(Ok);
    if (const Hook &hook = hookSlot()) {
        const Button answer = hook(Shown{box.icon, box.title, box.text, buttons, box.defaultButton});
        // A hook that answers Cancel to a Yes|No box is taken to have answered No, so callers get
        // no button they did not offer.
        return buttons.testFlag(answer) ? answer : escapeButton(buttons);
    }

    QMessageBox dialog(toQt(box.icon), box.title, box.text, QMessageBox::NoButton, parent);
    // Remembers which widget stands for which button; the dialog knows only the widgets.
    QList<std::pair<QAbstractButton *, Button>> made;
    for (const ButtonText &b : kButtons) {
        if (!buttons.testFlag(b.button))
            continue;
        QPushButton *pb = dialog.addButton(QString::fromUtf16(b.text), b.role);
        made.append({pb, b.button});
        if (b.button == box.defaultButton)
            dialog.setDefaultButton(pb);
        // Set explicitly, so that Escape and the window's close button make clickedButton() return
        // this widget.
        if (b.button == escapeButton(buttons))
            dialog.setEscapeButton(pb);
    }
    dialog.exec();
    // With custom buttons the result of exec() is opaque, so the clicked widget is looked up
    // instead.
    for (const auto &[widget, button] : made)
        if (dialog.clickedButton() == widget)
            return button;
    return escapeButton(buttons);
}

void MessageBox::information(QWidget *parent, const QString &text, const QString &title)
{
    show(parent, Shown{Information, title, text, Ok, Ok});
}

void MessageBox::warning(QWidget *parent, const QString &text, const QString &title)
{
    show(parent, Shown{Warning, title, text, Ok, Ok});
}

void MessageBox::critical(QWidget *parent, const QString &text, const QString &title)
{
    show(parent, Shown{Critical, title, text, Ok, Ok});
}

MessageBox::Button MessageBox::question(QWidget *parent, const QString &text, Buttons buttons,
                                        const QString &title, Icon icon)
{
    // Enter confirms: Yes where it is offered, otherwise Ok.
    const Button def = buttons.testFlag(Yes) ? Yes : Ok;
    return show(parent, Shown{icon, title, text, buttons, def});
}

void MessageBox::setHook(Hook hook)
{
    hookSlot() = std::move(hook);
}

bool MessageBox::hasHook()
{
    return bool(hookSlot());
}

QString MessageBox::titleHint() { return QStringLiteral("提示"); }
QString MessageBox::titleWarning() { return QStringLiteral("警告"); }
QString MessageBox::titleError() { return QStringLiteral("错误"); }
QString MessageBox::titleQuestion() { return QStringLiteral("询问"); }

} // namespace fb::app
