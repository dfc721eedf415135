#pragma once
// Small pieces the settings dialogs share: buttons known by their object names, rows of
// buttons, the green explanation label and the bold heading.

#include <QBoxLayout>
#include <QDialog>
#include <QFont>
#include <QLabel>
#include <QPushButton>

#include <functional>
#include <initializer_list>

namespace fb::app {

inline QPushButton *namedButton(QWidget *parent, const char *objectName, const QString &caption)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(QString::fromUtf8(objectName));
    return button;
}

// A named button that Enter does not press by itself (for dialogs whose Enter belongs to an edit).
inline QPushButton *dialogButton(QWidget *parent, const char *objectName, const QString &caption)
{
    QPushButton *button = namedButton(parent, objectName, caption);
    button->setAutoDefault(false);
    return button;
}

inline QHBoxLayout *buttonRow(std::initializer_list<QPushButton *> buttons)
{
    auto *row = new QHBoxLayout;
    row->addStretch();
    for (QPushButton *b : buttons)
        row->addWidget(b);
    return row;
}

// The row `ok` / "取消" closing the dialog: `ok` (the default button) calls its accept(),
// which may refuse, "取消" rejects.
inline QHBoxLayout *okCancelRow(QDialog *dialog, QPushButton *ok)
{
    QPushButton *cancel = namedButton(dialog, "btnCancel", QStringLiteral("取消"));
    ok->setDefault(true);
    QObject::connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    return buttonRow({ok, cancel});
}

// A list with a column of buttons at its right.
inline QHBoxLayout *listWithButtons(QWidget *list, std::initializer_list<QPushButton *> buttons)
{
    auto *column = new QVBoxLayout;
    for (QPushButton *b : buttons)
        column->addWidget(b);
    column->addStretch();
    auto *row = new QHBoxLayout;
    row->addWidget(list, 1);
    row->addLayout(column);
    return row;
}

// The row "应用" / "确定" / "取消" of a dialog that edits a plan: 应用 applies and stays open,
// 确定 applies and closes when `apply` succeeded, 取消 closes.
inline QHBoxLayout *applyOkCancelRow(QDialog *dialog, const std::function<bool()> &apply)
{
    QPushButton *btnApply = namedButton(dialog, "btnApply", QStringLiteral("应用"));
    QPushButton *btnOK = namedButton(dialog, "btnOK", QStringLiteral("确定"));
    QPushButton *btnCancel = namedButton(dialog, "btnCancel", QStringLiteral("取消"));
    btnOK->setDefault(true);
    QObject::connect(btnApply, &QPushButton::clicked, dialog, [apply] { apply(); });
    QObject::connect(btnOK, &QPushButton::clicked, dialog, [dialog, apply] {
        if (apply())
            dialog->accept();
    });
    QObject::connect(btnCancel, &QPushButton::clicked, dialog, &QDialog::reject);
    return buttonRow({btnApply, btnOK, btnCancel});
}

// A word-wrapped explanation in the dialogs' green.
inline QLabel *noteLabel(QWidget *parent, const char *objectName, const QString &text)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QString::fromUtf8(objectName));
    label->setWordWrap(true);
    label->setStyleSheet(QStringLiteral("color: #1b7a2e;"));
    return label;
}

// The bold heading at the top of a settings dialog.
inline QLabel *dialogHeading(QWidget *parent, const QString &text)
{
    auto *heading = new QLabel(text, parent);
    QFont bold = heading->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.2);
    heading->setFont(bold);
    return heading;
}

} // namespace fb::app
