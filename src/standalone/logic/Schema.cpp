/*
 * Turns the chosen optional columns and subjects into an ordered field list, and keeps that list
 * in two text files. A Schema comes either from the panel's options, which are put into order, or
 * from a file, whose order is validated; the other methods derive columns, positions and the kind
 * from the list. The kind is stored in the second file although it can be computed, and reading
 * compares the two to detect files that do not belong together.
 */
#include "logic/Schema.h"

#include "logic/Messages.h"

#include <QFile>
#include <QSaveFile>
#include <QTextStream>

namespace fbqs {

namespace {

const QString kDamaged = QStringLiteral("字段表文件（ziduan.txt、ziduan2.txt）已损坏，请重建数据库。");

// Lines are trimmed and blank ones dropped, so stray spaces or a final line break do not count as
// damage.
Result<QStringList> readLines(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return Status::failure(msg::kConnectionError);
    QStringList lines;
    QTextStream in(&file);
    in.setEncoding(QStringConverter::Utf8);
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (!line.isEmpty())
            lines << line;
    }
    return lines;
}

// QSaveFile writes to a temporary file and replaces the target on commit, so a failed write leaves
// the old file in place. commit() also reports an earlier write error, which is why the result of
// write() is not tested.
Status writeLines(const QString &path, const QStringList &lines)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        return Status::failure(QStringLiteral("无法写入文件：") + path);
    QByteArray bytes;
    for (const QString &line : lines)
        bytes += line.toUtf8() + '\n';
    file.write(bytes);
    if (!file.commit())
        return Status::failure(QStringLiteral("无法写入文件：") + path);
    return {};
}

} // namespace

const QStringList &allSubjects()
{
    static const QStringList subjects = {
        QStringLiteral("语文"), QStringLiteral("数学"), QStringLiteral("英语"),
        QStringLiteral("政治"), QStringLiteral("历史"), QStringLiteral("地理"),
        QStringLiteral("物理"), QStringLiteral("化学"), QStringLiteral("生物"),
        QStringLiteral("综文"), QStringLiteral("综理"), QStringLiteral("自然"),
        QStringLiteral("思品")};
    return subjects;
}

Result<Schema> Schema::fromFieldList(const QStringList &fields)
{
    // The accepted order: 原学校, 是否住宿, subjects in fixed order, 总分 — each at most once.
    QStringList order = {col::k原学校, col::k是否住宿};
    order += allSubjects();
    order << col::k总分;
    // The empty test must come first, because last() requires a non-empty list.
    if (fields.isEmpty() || fields.last() != col::k总分)
        return Status::failure(kDamaged);
    qsizetype previous = -1;
    for (const QString &name : fields) {
        // One comparison covers three errors. An unknown name gives -1, a repeat gives the same
        // index, and a misplaced name gives a smaller one: 数学 (3) after 英语 (4) is refused.
        const qsizetype at = order.indexOf(name);
        if (at <= previous)
            return Status::failure(kDamaged + QStringLiteral("（") + name + QStringLiteral("）"));
        previous = at;
    }
    Schema schema;
    schema.m_fields = fields;
    return schema;
}

Schema Schema::fromOptions(const CreateOptions &options)
{
    Schema schema;
    if (options.school)
        schema.m_fields << col::k原学校;
    if (options.boarding)
        schema.m_fields << col::k是否住宿;
    // Walking the fixed list, not the given one, puts the subjects in order and drops repeats and
    // unknown names.
    for (const QString &subject : allSubjects())
        if (options.subjects.contains(subject))
            schema.m_fields << subject;
    schema.m_fields << col::k总分;
    return schema;
}

// The two columns add 1 and 2, so each combination has its own number; both together give 3.
int Schema::kind() const
{
    return (has(col::k原学校) ? 1 : 0) + (has(col::k是否住宿) ? 2 : 0);
}

// The four fixed columns come first, so field k lands at position k + 4. With 总分 as the only field
// there are five columns.
QList<ColumnSpec> Schema::columns() const
{
    QList<ColumnSpec> result = {
        {col::k编号, ColumnType::Text, 13},
        {col::k姓名, ColumnType::Text, 8},
        {col::k性别, ColumnType::Text, 2},
        {col::k班级, ColumnType::Integer, 0},
    };
    for (const QString &name : m_fields) {
        if (name == col::k原学校)
            result.append({name, ColumnType::Text, 10});
        else if (name == col::k是否住宿)
            result.append({name, ColumnType::Text, 2});
        else
            result.append({name, ColumnType::Integer, 0});
    }
    return result;
}

// Length tells the columns apart: 原学校 has three characters and 是否住宿 four, while 总分 and the
// subjects have two. A subject with a longer name would be counted here and missed by
// averagedColumns.
int Schema::optionalCount() const
{
    int count = 0;
    for (const QString &name : m_fields)
        if (name.size() > 2)
            ++count;
    return count;
}

QStringList Schema::subjects() const
{
    QStringList result = averagedColumns();
    result.removeAll(col::k总分);
    return result;
}

QStringList Schema::averagedColumns() const
{
    QStringList result;
    for (const QString &name : m_fields)
        if (name.size() == 2)
            result << name;
    return result;
}

Result<Schema> readSchema(const DataDir &dir)
{
    Result<QStringList> fields = readLines(dir.fieldList());
    if (!fields.ok())
        return fields.status;
    Result<QStringList> kindLines = readLines(dir.kindFile());
    if (!kindLines.ok())
        return kindLines.status;
    Result<Schema> schema = Schema::fromFieldList(*fields.value);
    if (!schema.ok())
        return schema;
    bool isNumber = false;
    // With no line in the kind file, value(0) is an empty string, which fails to convert and is
    // reported as damage.
    const int kind = kindLines.value->value(0).toInt(&isNumber);
    if (!isNumber || kind != schema.value->kind())
        return Status::failure(kDamaged);
    return schema;
}

// The field list is written first, and a failure there leaves the kind file untouched. If only the
// second write fails, readSchema notices it when the old kind differs from the new one.
Status writeSchema(const DataDir &dir, const Schema &schema)
{
    Status written = writeLines(dir.fieldList(), schema.fields());
    if (!written.ok())
        return written;
    return writeLines(dir.kindFile(), {QString::number(schema.kind())});
}

// A name a"b becomes "a""b", so a quote inside the name does not end the identifier.
QString quoteIdentifier(const QString &name)
{
    QString quoted = name;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

} // namespace fbqs
