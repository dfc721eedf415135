// quenorfb-admin: create or upgrade a store, manage accounts, list tasks.

#include "admin/AdminCommand.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("quenorfb-admin"));
    QCoreApplication::setApplicationVersion(QStringLiteral(FB_VERSION));
    QTextStream out(stdout);
    QTextStream err(stderr);
    return fb::cli::runAdmin(QCoreApplication::arguments().mid(1), out, err);
}
