#pragma once
// Modal message boxes with the system's fixed titles ("提示", "警告", "错误", "询问").
// Every window of the program shows its messages through here, so tests can answer them:
// with a hook installed nothing is shown, the hook sees what would have been shown and
// returns the button a user would have clicked.

#include <QFlags>
#include <QString>

#include <functional>

class QWidget;

namespace fb::app {

class MessageBox {
public:
    enum Button {
        NoButton = 0,
        Ok = 0x1,
        Cancel = 0x2,
        Yes = 0x4,
        No = 0x8,
    };
    Q_DECLARE_FLAGS(Buttons, Button)

    enum Icon { Information, Warning, Critical, Question };

    // What a box shows: the hook's argument.
    struct Shown {
        Icon icon = Information;
        QString title;
        QString text;
        Buttons buttons = Ok;
        Button defaultButton = NoButton;
    };
    // Returns the clicked button; a button outside `buttons` counts as the escape button
    // (Cancel, No or Ok, in that order of preference).
    using Hook = std::function<Button(const Shown &)>;

    // Shows the box modally and returns the clicked button. Closing the box with Escape or
    // its close button returns the escape button.
    static Button show(QWidget *parent, const Shown &box);

    // The usual boxes: "提示" with an information icon and OK, and the others.
    static void information(QWidget *parent, const QString &text,
                            const QString &title = titleHint());
    static void warning(QWidget *parent, const QString &text, const QString &title = titleHint());
    static void critical(QWidget *parent, const QString &text, const QString &title = titleError());
    // A question with two buttons (Yes|No or Ok|Cancel); returns the clicked one.
    static Button question(QWidget *parent, const QString &text, Buttons buttons = Buttons(Yes | No),
                           const QString &title = titleHint(), Icon icon = Question);

    // Installs (or, with an empty function, removes) the test hook.
    static void setHook(Hook hook);
    static bool hasHook();

    static QString titleHint();      // "提示"
    static QString titleWarning();   // "警告"
    static QString titleError();     // "错误"
    static QString titleQuestion();  // "询问"

private:
    static Button escapeButton(Buttons buttons);
};

} // namespace fb::app

Q_DECLARE_OPERATORS_FOR_FLAGS(fb::app::MessageBox::Buttons)
