/*
 * Turns student records into comma-separated lines and back. Writing builds the text of all
 * records through workFileLine and hands it to the file in one piece, whether the file is replaced
 * or extended. Reading splits each line, checks the number of values and converts them; the first
 * line that fails ends the read, and no records are returned. Both directions take the score order
 * from kLineSlots, so a change there alters the format for writer and reader alike.
 */
#include "logic/WorkFile.h"

#include <QFile>
#include <QTextStream>

#include <array>
#include <charconv>
#include <optional>

namespace fbqs {

namespace {

// The score slots in their order on a line (0-based slot numbers).
constexpr std::array<int, 12> kLineSlots = {0, 1, 2, 9, 10, 5, 4, 8, 3, 6, 7, 11};
// Six values come before the scores and kLineSlots adds 12, which makes 18. myreadfile refuses a
// line with any other count, so this number has to change together with kLineSlots.
constexpr int kValuesPerLine = 18;

// Padding and cutting come before the quotes are doubled, so the width counts characters of the
// text itself and a doubled quote is never cut in half. The text a"b at width 5 becomes "a""b  "
// in the file.
QString quoted(const QString &text, int width)
{
    QString padded = text.leftJustified(width, QLatin1Char(' '), true);
    padded.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + padded + QLatin1Char('"');
}

// Without a precision, to_chars gives the shortest text that reads back as the same float, with a
// point whatever the locale: 85.5 is written as 85.5.
QString number(float value)
{
    std::array<char, 32> buffer{};
    const auto [end, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    if (error != std::errc())
        return QStringLiteral("0");
    return QString::fromLatin1(buffer.data(), end - buffer.data());
}

// Splits a line into its values; quoted values lose their quotes. std::nullopt when a quote
// is not closed.
std::optional<QStringList> splitLine(const QString &line)
{
    QStringList values;
    qsizetype i = 0;
    // The bound includes the line's size so that a trailing comma still yields a last, empty
    // value: "a," gives "a" and "". An empty line gives one empty value, which the count check in
    // myreadfile then refuses.
    while (i <= line.size()) {
        QString value;
        if (i < line.size() && line[i] == QLatin1Char('"')) {
            ++i;
            bool closed = false;
            while (i < line.size()) {
                if (line[i] == QLatin1Char('"')) {
                    if (i + 1 < line.size() && line[i + 1] == QLatin1Char('"')) {
                        value += QLatin1Char('"');
                        i += 2;
                        continue;
                    }
                    closed = true;
                    ++i;
                    break;
                }
                value += line[i++];
            }
            if (!closed)
                return std::nullopt;
        } else {
            while (i < line.size() && line[i] != QLatin1Char(','))
                value += line[i++];
        }
        values << value;
        // An unquoted value always stops at a comma or the end, so this refuses text that follows
        // a closing quote, as in "a"b.
        if (i < line.size() && line[i] != QLatin1Char(','))
            return std::nullopt;
        ++i;  // past the comma (or the end)
    }
    return values;
}

std::optional<float> parseFloat(const QString &text)
{
    const QByteArray bytes = text.trimmed().toLatin1();
    float value = 0;
    const auto [end, error] = std::from_chars(bytes.data(), bytes.data() + bytes.size(), value);
    // The whole text has to be used up: "85x" parses as 85 but stops before the x, so it is
    // refused. Empty text is refused as well.
    if (error != std::errc() || end != bytes.data() + bytes.size())
        return std::nullopt;
    return value;
}

Status writeRecords(const QList<StudentRec> &a, const QString &path, QIODevice::OpenMode mode)
{
    QFile file(path);
    if (!file.open(mode | QIODevice::WriteOnly | QIODevice::Text))
        return Status::failure(QStringLiteral("无法写入文件：") + path);
    QByteArray bytes;
    for (const StudentRec &rec : a)
        bytes += workFileLine(rec).toUtf8() + '\n';
    if (file.write(bytes) != bytes.size())
        return Status::failure(QStringLiteral("无法写入文件：") + path);
    return {};
}

} // namespace

QString workFileLine(const StudentRec &rec)
{
    QStringList values = {quoted(rec.编号, 13), quoted(rec.姓名, 8), quoted(rec.性别, 2),
                          QString::number(rec.班级), quoted(rec.原学校, 15), quoted(rec.是否住宿, 2)};
    // Values follow the line order, not the slot order: the tenth value on the line comes from
    // slot 9, not slot 3.
    for (int slot : kLineSlots)
        values << number(rec.scores[size_t(slot)]);
    return values.join(QLatin1Char(','));
}

Status mywritefile(const QList<StudentRec> &a, const QString &path)
{
    return writeRecords(a, path, QIODevice::Truncate);
}

Status myappendfile(const QList<StudentRec> &a, const QString &path)
{
    return writeRecords(a, path, QIODevice::Append);
}

Result<QList<StudentRec>> myreadfile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return Status::failure(QStringLiteral("无法读取文件：") + path);
    QTextStream in(&file);
    in.setEncoding(QStringConverter::Utf8);
    QList<StudentRec> records;
    int lineNumber = 0;
    while (!in.atEnd()) {
        const QString line = in.readLine();
        ++lineNumber;
        const QString bad = QStringLiteral("文件%1第%2行格式不对。").arg(path).arg(lineNumber);
        const std::optional<QStringList> values = splitLine(line);
        if (!values || values->size() != kValuesPerLine)
            return Status::failure(bad);
        StudentRec rec;
        rec.编号 = fixedText(values->at(0), 13);
        rec.姓名 = fixedText(values->at(1), 8);
        rec.性别 = fixedText(values->at(2), 2);
        bool classOk = false;
        rec.班级 = values->at(3).trimmed().toInt(&classOk);
        rec.原学校 = fixedText(values->at(4), 15);
        rec.是否住宿 = fixedText(values->at(5), 2);
        if (!classOk)
            return Status::failure(bad);
        for (size_t k = 0; k < kLineSlots.size(); ++k) {
            const std::optional<float> score = parseFloat(values->at(6 + qsizetype(k)));
            if (!score)
                return Status::failure(bad);
            // Puts the value back into the slot workFileLine took it from: the value at index 9
            // goes to slot 9, the one at index 12 to slot 4.
            rec.scores[size_t(kLineSlots[k])] = *score;
        }
        records << rec;
    }
    return records;
}

} // namespace fbqs
