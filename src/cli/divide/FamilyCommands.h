#pragma once
// `quenorfb lookup-page` and `quenorfb messages`: what a school hands to families after a
// division — a self-contained look-up page for parents, and a message list for an SMS
// platform. Both read a saved, divided task. Exit codes as DivideCommand.h.

#include <QStringList>
#include <QTextStream>

namespace fb::cli {

// `quenorfb lookup-page ID --out FILE [--number-column T] [--digits N] [--title TEXT]
//  [--teachers FILE] [--db STORE] [--user CODE]`
int runLookupPageCommand(const QStringList &arguments, QTextStream &out, QTextStream &err);

// `quenorfb messages ID --phone-column T --out FILE.csv [--template TEXT] [--teachers FILE]
//  [--db STORE] [--user CODE]`
int runMessagesCommand(const QStringList &arguments, QTextStream &out, QTextStream &err);

QString lookupPageUsage();
QString messagesUsage();

} // namespace fb::cli
