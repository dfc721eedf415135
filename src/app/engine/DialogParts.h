#pragma once
// Small pieces the engine dialogs share: buttons known by their object names, a right-aligned
// row of buttons, the green explanation label.

#include <QBoxLayout>
#include <QLabel>
#include <QPushButton>

#include <initializer_list>

namespace fb::app {

inline QPushButton *namedButton(QWidget *parent, const char *objectName, const QString &caption)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(QString::fromUtf8(objectName));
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

// A word-wrapped explanation in the dialogs' green.
inline QLabel *noteLabel(QWidget *parent, const char *objectName, const QString &text)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QString::fromUtf8(objectName));
    label->setWordWrap(true);
    label->setStyleSheet(QStringLiteral("color: #1b7a2e;"));
    return label;
}

} // namespace fb::app
