/*
 * Turns the notices into one HTML page in which each student's entry can be opened only by someone
 * who enters the same name and number. Names and numbers are first brought to normal form and
 * students who cannot be looked up are set aside; the rest are hashed to keys on several threads.
 * Each key then gives a find hash, which labels the entry, and a key stream, which seals its text.
 * The entries go into a JSON block with the salt, rounds and digit count needed to repeat the
 * hashing, and the template is filled last. Input that cannot make a page returns an error Status,
 * while wrong options or a failing library or resource throw.
 */
#include "family/LookupPage.h"

#include <QFile>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>

#include <sodium.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <thread>
#include <utility>

namespace fb::family {
namespace {

// Gives the raw 32 bytes, not hex, so results can be chained into the next hash or XORed directly.
QByteArray sha256(const QByteArray &data)
{
    QByteArray out(crypto_hash_sha256_BYTES, '\0');
    crypto_hash_sha256(reinterpret_cast<unsigned char *>(out.data()),
                       reinterpret_cast<const unsigned char *>(data.constData()),
                       static_cast<unsigned long long>(data.size()));
    return out;
}

// The text must not exceed kSealedSize; lookupPage checks this before calling. XOR with the same
// stream also undoes the sealing.
QByteArray seal(const QByteArray &key, QByteArray text)
{
    // Padding gives every entry the same length, 172 base64 characters for 128 bytes, so the
    // stored size does not show how long a name is.
    text.append(QByteArray(kSealedSize - text.size(), '\0'));
    for (int block = 0; block * 32 < text.size(); ++block) {
        // The block number is written high byte first, so block 3 is 00 00 00 03. The page's
        // script must build the same bytes or only the first block would open.
        QByteArray counter(4, '\0');
        counter[0] = char((block >> 24) & 0xff);
        counter[1] = char((block >> 16) & 0xff);
        counter[2] = char((block >> 8) & 0xff);
        counter[3] = char(block & 0xff);
        // The "seal" prefix keeps the stream apart from findHash, which hashes the same key and
        // whose result stands openly in the page.
        const QByteArray stream = sha256(QByteArrayLiteral("seal") + key + counter);
        for (int i = 0; i < 32 && block * 32 + i < text.size(); ++i)
            text[block * 32 + i] = char(text[block * 32 + i] ^ stream[i]);
    }
    return text.toBase64();
}

// Text placed inside the page's markup: nothing of it may open a tag or an entity.
QString htmlText(const QString &text)
{
    return text.toHtmlEscaped();
}

// Replaces each @@NAME@@ of the template in one pass, so that nothing a value brings in is
// taken for a placeholder.
QByteArray fillTemplate(const QByteArray &templ, const std::map<QByteArray, QByteArray> &values)
{
    QByteArray out;
    qsizetype at = 0;
    while (true) {
        const qsizetype open = templ.indexOf("@@", at);
        // The search for the closing mark starts after the opening one, so a name is whatever
        // stands between two marks.
        const qsizetype close = open < 0 ? -1 : templ.indexOf("@@", open + 2);
        if (close < 0)
            break;
        const auto value = values.find(templ.mid(open + 2, close - open - 2));
        if (value == values.end()) {
            // An unknown name is copied as it stands, but its closing mark is kept as a possible
            // opening one: in "@@x@@TITLE@@" the scan goes on at the second mark and still finds
            // TITLE.
            out += templ.mid(at, close - at);
            at = close;
            continue;
        }
        out += templ.mid(at, open - at) + value->second;
        at = close + 2;
    }
    // Whatever follows the last pair is copied too, a single unpaired mark included.
    return out + templ.mid(at);
}

} // namespace

// Expects the normal forms of name and number. These hold no control characters, so the 0x1F
// separator cannot occur inside them, and "ab" with "1" never hashes the same text as "a" with
// "b1".
QByteArray lookupKey(const QString &name, const QString &number, const QByteArray &salt, int rounds)
{
    const QByteArray sep(1, '\x1f');
    QByteArray key = sha256(salt + sep + name.toUtf8() + sep + number.toUtf8());
    // Starts at 1 because the hash above is the first round: 4096 rounds make 4095 passes here,
    // and 1 round makes none.
    for (int i = 1; i < rounds; ++i)
        key = sha256(key + salt);
    return key;
}

// 32 hex digits are half of the hash, 128 bits. lookupPage also relies on this value to notice two
// students with the same name and number.
QByteArray findHash(const QByteArray &key)
{
    return sha256(QByteArrayLiteral("find") + key).toHex().left(32);
}

namespace {

// The key of every (name, number) pair, in order, hashed on `threads` workers; the calling
// thread is one of them and reports how many keys are done.
std::vector<QByteArray> lookupKeys(const std::vector<std::pair<QString, QString>> &pairs,
                                   const LookupPageOptions &options, ProgressSink &progress)
{
    // Sized before the threads start, so each worker writes only its own elements and no lock is
    // needed.
    std::vector<QByteArray> keys(pairs.size());
    std::atomic<std::size_t> next{0};
    std::atomic<int> done{0};
    auto work = [&](bool reporting) {
        // The atomic counter hands out each index once, so a faster worker simply takes more
        // pairs.
        for (std::size_t i = next++; i < pairs.size(); i = next++) {
            keys[i] = lookupKey(pairs[i].first, pairs[i].second, options.salt, options.rounds);
            const int completed = ++done;
            // Only the calling thread touches the sink. It may miss multiples of 64 that another
            // worker reaches, so the display can move unevenly.
            if (reporting && completed % 64 == 0)
                progress.advance(completed);
        }
    };
    // hardware_concurrency may return 0 when the number of cores is unknown.
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    // At most one worker per 64 pairs: 200 pairs use 3 threads even on 8 cores, and fewer than 128
    // stay on the calling thread.
    const std::size_t threads = std::min<std::size_t>(options.threads > 0 ? std::size_t(options.threads) : cores,
                                                      std::max<std::size_t>(1, pairs.size() / 64));
    progress.begin(QStringLiteral("正在写查询页"), int(pairs.size()));
    std::vector<std::thread> workers;
    for (std::size_t t = 1; t < threads; ++t)
        workers.emplace_back(work, false);
    work(true);
    // The keys may be read only after every worker has been joined.
    for (std::thread &w : workers)
        w.join();
    progress.advance(int(pairs.size()));
    progress.finish();
    return keys;
}

} // namespace

Result<LookupPage> lookupPage(const std::vector<StudentNotice> &notices, const LookupPageOptions &options,
                              ProgressSink &progress)
{
    if (options.salt.isEmpty() || options.rounds < 1)
        throw FbError(QStringLiteral("lookupPage(salt, rounds)"));
    // sodium_init returns 1 when the library was already initialised, so only a negative value is
    // a failure.
    if (sodium_init() < 0)
        throw FbError(QStringLiteral("lookupPage(sodium_init)"));
    LookupPage page;
    // Runs parallel to pairs and later to keys: index i means the same student in all three. The
    // pointers refer into notices.
    std::vector<const StudentNotice *> listed;
    std::vector<std::pair<QString, QString>> pairs;  // normal name and number of each listed student
    for (const StudentNotice &n : notices) {
        const QString name = normalName(n.name);
        const QString number = normalNumber(n.number, options.lastDigits);
        if (name.isEmpty() || number.isEmpty() || n.className.isEmpty()) {
            page.withoutNumber.push_back(n.sn1);
            continue;
        }
        // With lastDigits 6, a number "1234" is left out here. With 0 the test never holds, as no
        // size is negative.
        if (number.size() < options.lastDigits) {
            page.withoutNumber.push_back(n.sn1);
            page.shortNumber.push_back(n.sn1);
            continue;
        }
        listed.push_back(&n);
        pairs.emplace_back(name, number);
    }
    const std::vector<QByteArray> keys = lookupKeys(pairs, options, progress);

    std::map<QByteArray, QByteArray> entries;  // find hash -> sealed text, in hash order
    QHash<QByteArray, int> rowOfFind;
    for (std::size_t i = 0; i < listed.size(); ++i) {
        const StudentNotice &n = *listed[i];
        const QByteArray &key = keys[i];
        const QByteArray find = findHash(key);
        // Equal normal names and numbers give equal keys and so equal find hashes. One entry would
        // hide the other, so the whole page is refused.
        if (const auto other = rowOfFind.constFind(find); other != rowOfFind.cend())
            return Status::error(QStringLiteral("第 %1 名与第 %2 名学生姓名和号码都相同（%3，%4），家长查询时无法区分；"
                                                "请换用能区分两人的号码列，或取更多位数")
                                     .arg(*other)
                                     .arg(n.sn1)
                                     .arg(n.name, pairs[i].second));
        rowOfFind.insert(find, n.sn1);
        QJsonObject text{{QStringLiteral("n"), n.name}, {QStringLiteral("c"), n.className}};
        if (!n.teacher.isEmpty())
            text.insert(QStringLiteral("t"), n.teacher);
        const QByteArray plain = QJsonDocument(text).toJson(QJsonDocument::Compact);
        // Counted in UTF-8 bytes of the JSON, where a common Chinese character takes three, not in
        // characters.
        if (plain.size() > kSealedSize)
            return Status::error(QStringLiteral("第 %1 名学生的姓名、班级和班主任合计过长（%2 字节，最多 %3），无法写入查询页")
                                     .arg(n.sn1)
                                     .arg(plain.size())
                                     .arg(kSealedSize));
        entries.emplace(find, seal(key, plain));
    }
    if (entries.empty())
        return Status::error(QStringLiteral("没有一名学生既有号码又有班级，查询页无从写起"));

    // The page needs the very salt, rounds and digit count used for the keys; any difference would
    // make every look-up fail.
    QJsonObject data;
    data.insert(QStringLiteral("salt"), QString::fromLatin1(options.salt));
    data.insert(QStringLiteral("rounds"), options.rounds);
    data.insert(QStringLiteral("digits"), options.lastDigits);
    data.insert(QStringLiteral("numberLabel"), options.numberLabel);
    QJsonObject list;
    for (const auto &[find, sealed] : entries)
        list.insert(QString::fromLatin1(find), QString::fromLatin1(sealed));
    data.insert(QStringLiteral("entries"), list);
    // JSON inside a script element: "</" must not end the element early.
    QByteArray json = QJsonDocument(data).toJson(QJsonDocument::Compact);
    // JSON reads "\/" as a plain "/", so the parsed data stays the same.
    json.replace("</", "<\\/");

    QFile templ(QStringLiteral(":/family/lookup-page.html"));
    if (!templ.open(QIODevice::ReadOnly))
        throw FbError(QStringLiteral("lookupPage(:/family/lookup-page.html)"));
    // The three texts land in markup and are escaped; the JSON goes in unescaped, because a script
    // element does not decode entities.
    page.html = fillTemplate(templ.readAll(), {{"TITLE", htmlText(options.title).toUtf8()},
                                               {"NUMBER_LABEL", htmlText(options.numberLabel).toUtf8()},
                                               {"FOOTER", htmlText(options.footer).toUtf8()},
                                               {"DATA", json}});
    page.entries = int(entries.size());
    return page;
}

} // namespace fb::family
