#pragma once
// Dialogs answered from a script, the way a user would click, recording every message shown.

#include "gui/Dialogs.h"

#include <QList>
#include <QQueue>
#include <QString>

#include <optional>

namespace fbqs::test {

class ScriptedDialogs : public gui::Dialogs {
public:
    struct Shown {
        QString title;
        QString text;
    };

    QQueue<bool> answers;                      // ask(): Yes/No in turn; No when empty
    QQueue<std::optional<QString>> texts;      // askText(); cancel when empty
    QQueue<QString> files;                     // openFileName() / saveFileName(); cancel when empty
    QString saveFilter;                        // saveFileName(): picks the filter containing it
    QString pdf;                               // setUpPrinter() prints here; cancel when empty
    QList<Shown> messages;
    QList<QString> questions;
    QStringList shownFiles;

    void message(Icon, const QString &title, const QString &text) override { messages.append({title, text}); }
    bool ask(const QString &, const QString &text) override
    {
        questions << text;
        return answers.isEmpty() ? false : answers.dequeue();
    }
    std::optional<QString> askText(const QString &, const QString &prompt, bool) override
    {
        questions << prompt;
        return texts.isEmpty() ? std::nullopt : texts.dequeue();
    }
    QString openFileName(const QString &, const QString &) override { return files.isEmpty() ? QString() : files.dequeue(); }
    QString saveFileName(const QString &, const QString &, const QString &filters, QString &chosen) override
    {
        // The filter the user picks: the one named by saveFilter, else the one proposed.
        for (const QString &filter : filters.split(QStringLiteral(";;")))
            if (!saveFilter.isEmpty() && filter.contains(saveFilter))
                chosen = filter;
        return files.isEmpty() ? QString() : files.dequeue();
    }
    bool setUpPrinter(QPrinter &printer) override;
    void showFile(const QString &path) override { shownFiles << path; }

    // The text of the last message, empty when none.
    QString last() const { return messages.isEmpty() ? QString() : messages.last().text; }
};

} // namespace fbqs::test
