/*
 * Chooses the data folder and builds paths inside it. Creating the folder is a separate step,
 * ensureExists, which has to come before files are written there.
 */
#include "logic/DataDir.h"

#include <QDir>
#include <QStandardPaths>

namespace fbqs {

DataDir::DataDir(QString directory) : m_directory(std::move(directory)) {}

DataDir DataDir::standard()
{
    const QString fromEnvironment = qEnvironmentVariable("FBQS_DATA_DIR");
    if (!fromEnvironment.isEmpty())
        return DataDir(fromEnvironment);
    // This path contains the organization and application names, so both must be set before
    // standard() is called.
    return DataDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
}

QString DataDir::file(const QString &name) const
{
    return QDir(m_directory).filePath(name);
}

Status DataDir::ensureExists() const
{
    if (QDir().mkpath(m_directory))
        return {};
    return Status::failure(QStringLiteral("无法创建数据文件夹：") + m_directory);
}

} // namespace fbqs
