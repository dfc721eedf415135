/*
 * Turns a whole task into one block of bytes and rebuilds an equal task from it. encodeTask writes
 * a header, then the settings, subjects, fields, students, segments, groups and classes, and ends
 * with a SHA-256 of all that. Decoding checks magic and digest, then buildTask reads the sections
 * in the same order through one Reader, filling a new TInst as it goes, because later sections
 * refer to earlier ones by index. Each write step has a matching read step, and the two must
 * change together. decodeTaskAdding takes the same path but joins extra students and places
 * nobody.
 */
#include "model/TaskSnapshot.h"

#include "engine/TEVBook.h"
#include "engine/TMextremeSide.h"
#include "engine/TPC0EBook.h"
#include "model/EngineSettingFields.h"
#include "model/StudentRecordSource.h"
#include "model/TBan.h"
#include "model/TDSubject.h"
#include "model/TInst.h"
#include "model/TMSubject.h"
#include "model/TMexpara.h"
#include "model/TJu.h"
#include "model/TSan.h"
#include "model/TStudent.h"
#include "model/TStudentFieldInfo.h"

#include <QCryptographicHash>
#include <QLocale>
#include <QtEndian>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <type_traits>
#include <variant>
#include <vector>

namespace fb {

namespace {

// Stored raw, without a length, so readHeader compares and then skips exactly these bytes.
const QByteArray kMagic = QByteArrayLiteral("FBTASK");
// Length of a SHA-256 digest; it sits at the end of the block and is not part of what it hashes.
constexpr qsizetype kDigestSize = 32;

// The kinds of student groups, as stored. A new kind gets the next number and one case in
// addGroup below.
enum GroupKind : std::uint8_t { gkKeepApart = 0, gkKeepTogether = 1 };

// Appends values at fixed width and big-endian, so the bytes do not depend on the machine:
// u32(258) gives 00 00 01 02. Nothing marks the type of a value, so Reader must ask for the same
// types in the same order.
class Writer {
public:
    QByteArray bytes;

    void u8(std::uint8_t v) { bytes.append(char(v)); }
    void flag(bool v) { u8(v ? 1 : 0); }
    void u32(std::uint32_t v)
    {
        char b[4];
        qToBigEndian(v, b);
        bytes.append(b, 4);
    }
    // Negative numbers go through as two's complement: −1 is stored as FF FF FF FF and Reader::i32
    // turns it back into −1.
    void i32(int v) { u32(std::uint32_t(v)); }
    void f64(double v)
    {
        char b[8];
        // The raw bits are stored, so a double comes back exactly, with no rounding through text.
        qToBigEndian(std::bit_cast<std::uint64_t>(v), b);
        bytes.append(b, 8);
    }
    void text(const QString &v)
    {
        const QByteArray utf8 = v.toUtf8();
        // The length counts UTF-8 bytes, not characters: 姓名 is stored as the length 6 and six
        // bytes, ten in all.
        u32(std::uint32_t(utf8.size()));
        bytes.append(utf8);
    }
    void count(qsizetype n) { u32(std::uint32_t(n)); }
};

// Reads what Writer wrote; the first failure sticks and every later read returns a neutral
// value, so a decoder reads on and checks ok() at its decision points.
class Reader {
public:
    // Only a view is kept, so the caller's bytes must outlive the reader.
    explicit Reader(QByteArrayView bytes) : m_bytes(bytes) {}

    bool ok() const { return !m_error; }
    // Call only when ok() is false; otherwise there is no message to refer to.
    const QString &error() const { return *m_error; }
    void fail(const QString &why)
    {
        // The first reason is kept, since later failures usually just follow from it.
        if (!m_error)
            m_error = why;
    }
    bool atEnd() const { return m_pos == m_bytes.size(); }
    qsizetype remaining() const { return m_bytes.size() - m_pos; }

    std::uint8_t u8()
    {
        if (!take(1))
            return 0;
        // take() has already moved past the byte, hence the −1; u32, f64 and text step back by
        // their own size in the same way.
        return std::uint8_t(m_bytes[m_pos - 1]);
    }
    bool flag(const char *what)
    {
        const std::uint8_t v = u8();
        // A byte other than 0 or 1 is refused rather than read as true.
        if (v > 1)
            fail(QStringLiteral("%1的值%2无效").arg(QString::fromUtf8(what)).arg(v));
        return v == 1;
    }
    std::uint32_t u32()
    {
        if (!take(4))
            return 0;
        return qFromBigEndian<std::uint32_t>(m_bytes.data() + m_pos - 4);
    }
    int i32() { return int(u32()); }
    double f64()
    {
        if (!take(8))
            return 0.0;
        return std::bit_cast<double>(qFromBigEndian<std::uint64_t>(m_bytes.data() + m_pos - 8));
    }
    double finite(const char *what)
    {
        const double v = f64();
        // The bad value is still returned, so callers check ok() before they use it.
        if (!std::isfinite(v))
            fail(QStringLiteral("%1不是有限数").arg(QString::fromUtf8(what)));
        return v;
    }
    QString text()
    {
        const std::uint32_t n = u32();
        if (!take(qsizetype(n)))
            return {};
        return QString::fromUtf8(m_bytes.data() + m_pos - n, qsizetype(n));
    }
    // A count of items each at least `minItemBytes` long: more than the rest could hold is
    // damage (and would otherwise reserve memory for nothing).
    int count(const char *what, qsizetype minItemBytes = 1)
    {
        const std::uint32_t n = u32();
        // Dividing the bytes left avoids the overflow a multiplication could bring: with 100 bytes
        // left and items of 12, up to 8 are accepted.
        if (ok() && qsizetype(n) > (m_bytes.size() - m_pos) / std::max<qsizetype>(minItemBytes, 1)) {
            fail(QStringLiteral("%1的数目%2超出数据").arg(QString::fromUtf8(what)).arg(n));
            return 0;
        }
        return ok() ? int(n) : 0;
    }
    // An index in [low, high), or −1 when `noneAllowed` and the value is −1.
    int index(const char *what, int high, bool noneAllowed = false, int low = 0)
    {
        const int v = i32();
        // After a failure the result is only a placeholder. Where `high` is 0 even `low` is no
        // valid index, so check ok() before looking anything up with it.
        if (!ok() || (noneAllowed && v == -1))
            return noneAllowed ? -1 : 0;
        if (v < low || v >= high) {
            fail(QStringLiteral("%1的序号%2无效").arg(QString::fromUtf8(what)).arg(v));
            return noneAllowed ? -1 : low;
        }
        return v;
    }

private:
    bool take(qsizetype n)
    {
        if (!ok())
            return false;
        // Compared with the bytes left, not as m_pos + n, which could overflow for a huge length.
        // The test for n < 0 covers a 32-bit qsizetype, where a large stored length turns
        // negative.
        if (n < 0 || n > m_bytes.size() - m_pos) {
            fail(QStringLiteral("数据不完整"));
            return false;
        }
        m_pos += n;
        return true;
    }

    QByteArrayView m_bytes;
    qsizetype m_pos = 0;
    std::optional<QString> m_error;
};

// Gives the shortest text that reads back as the same double, with a point as decimal sign
// whatever the system's locale, e.g. 85.5. Marks need a text form because readStudentRecords hands
// them on like cells of an imported list.
QString markText(double mark)
{
    return QLocale::c().toString(mark, 'g', QLocale::FloatingPointShortest);
}

// The typed views return null for a kind that does not link their type, so at most one branch
// applies. The fixed kinds end at −1, the value readFields demands of them.
int linkIndex(const TStudentFieldInfo &field)
{
    if (TMSubject *m = field.LinkedObjectAsMSubject())
        return m->Index();
    if (TDSubject *d = field.LinkedObjectAsDSubject())
        return d->Index();
    if (TNote *n = field.LinkedObjectAsNote())
        return n->Index();
    return -1;
}

// Takes 32 bytes: eight flags, two marks of 8 and two orders of 4. The minimum segment size in
// readSegments relies on this, and readInterval must keep the same order.
void writeInterval(Writer &w, const TMPInterval &i)
{
    w.flag(i.LeftLimited);
    w.f64(i.LeftMark);
    w.flag(i.LeftMarkDecided);
    w.i32(i.LeftOrder);
    w.flag(i.LeftOrderDecided);
    w.flag(i.LeftIncluded);
    w.flag(i.RightLimited);
    w.f64(i.RightMark);
    w.flag(i.RightMarkDecided);
    w.i32(i.RightOrder);
    w.flag(i.RightOrderDecided);
    w.flag(i.RightIncluded);
}

TMPInterval readInterval(Reader &r)
{
    TMPInterval i;
    i.LeftLimited = r.flag("区间");
    i.LeftMark = r.finite("区间分值");
    i.LeftMarkDecided = r.flag("区间");
    i.LeftOrder = r.i32();
    i.LeftOrderDecided = r.flag("区间");
    i.LeftIncluded = r.flag("区间");
    i.RightLimited = r.flag("区间");
    i.RightMark = r.finite("区间分值");
    i.RightMarkDecided = r.flag("区间");
    i.RightOrder = r.i32();
    i.RightOrderDecided = r.flag("区间");
    i.RightIncluded = r.flag("区间");
    return i;
}

// The settings in the table's order: reals as f64, integers as i32, switches as a flag and
// the segment style as a byte.
void writeSettings(Writer &w, const EngineSettings &s)
{
    // The table alone sets which settings are stored and in what order, for readSettings too;
    // changing it changes the stored format.
    for (const EngineSettingField &f : engineSettingFields()) {
        std::visit(
            [&](auto member) {
                using T = std::remove_cvref_t<decltype(s.*member)>;
                // The type is chosen at compile time. Any type but these three is stored as a
                // single byte, so a wider new type needs its own branch here and in readSettings.
                if constexpr (std::is_same_v<T, double>)
                    w.f64(s.*member);
                else if constexpr (std::is_same_v<T, int>)
                    w.i32(s.*member);
                else if constexpr (std::is_same_v<T, bool>)
                    w.flag(s.*member);
                else
                    w.u8(std::uint8_t(s.*member));
            },
            f.member);
    }
}

EngineSettings readSettings(Reader &r)
{
    EngineSettings s;
    for (const EngineSettingField &f : engineSettingFields()) {
        std::visit(
            [&](auto member) {
                using T = std::remove_cvref_t<decltype(s.*member)>;
                if constexpr (std::is_same_v<T, double>) {
                    // Taken as stored, without a check for finite values; readPreamble passes the
                    // finished settings to validate().
                    s.*member = r.f64();
                } else if constexpr (std::is_same_v<T, int>) {
                    s.*member = r.i32();
                } else if constexpr (std::is_same_v<T, bool>) {
                    s.*member = r.flag("设置");
                } else {
                    // Checked as a byte, before it becomes an enum value. A bad one is still
                    // stored in `s`, but the reader has failed by then and readPreamble returns
                    // before using it.
                    const std::uint8_t pbs = r.u8();
                    if (pbs > pbs名次)
                        r.fail(QStringLiteral("分段方式%1无效").arg(pbs));
                    s.*member = TPBStyle(pbs);
                }
            },
            f.member);
    }
    return s;
}

// The header every version starts with: magic, version, then the list figures.
void writeHeader(Writer &w, const TInst &inst)
{
    // The figures stand ahead of the body so that readTaskSnapshotFacts can report them without
    // building a task.
    w.bytes.append(kMagic);
    w.u32(std::uint32_t(kTaskSnapshotVersion));
    w.text(inst.TaskBrief());
    w.i32(inst.TrackCount());
    w.i32(inst.Students()->Count());
    w.flag(inst.Executed());
}

// Checks the digest, magic and version; leaves `r` after the header's figures.
Result<TaskSnapshotFacts> readHeader(const QByteArray &bytes, std::optional<Reader> &r)
{
    const auto fail = [](const QString &why) {
        return Result<TaskSnapshotFacts>::error(QStringLiteral("任务数据无法读取：%1").arg(why));
    };
    // The minimum is 6 + 4 + 32 = 42 bytes. It also keeps the subtraction of the digest size below
    // from going negative.
    if (bytes.size() < kMagic.size() + 4 + kDigestSize || !bytes.startsWith(kMagic))
        return fail(QStringLiteral("不是本程序保存的任务数据"));
    const QByteArrayView body(bytes.constData(), bytes.size() - kDigestSize);
    const QByteArray digest = QCryptographicHash::hash(body, QCryptographicHash::Sha256);
    if (digest != QByteArrayView(bytes.constData() + body.size(), kDigestSize))
        return fail(QStringLiteral("数据已损坏（校验值不符）"));
    // The reader sees the body without the digest, so atEnd() in readClasses means that all stored
    // data was used.
    r.emplace(body);
    for (qsizetype i = 0; i < kMagic.size(); ++i)
        r->u8();
    // Checked before anything else is read, because the layout of what follows depends on it.
    const std::uint32_t version = r->u32();
    if (version < 1 || version > std::uint32_t(kTaskSnapshotVersion))
        return fail(QStringLiteral("数据格式版本%1，本程序只能读取版本1至%2，请使用更新的程序")
                        .arg(version)
                        .arg(kTaskSnapshotVersion));
    TaskSnapshotFacts facts;
    facts.TaskBrief = r->text();
    facts.TrackCount = r->i32();
    facts.StudentCount = r->i32();
    facts.Executed = r->flag("分班状态");
    // Limits the classes to 1 to 32767. newTask and readClasses use the number without checking it
    // again.
    if (r->ok() && (facts.TrackCount < 1 || facts.TrackCount > std::numeric_limits<qint16>::max()))
        r->fail(QStringLiteral("班数%1无效").arg(facts.TrackCount));
    // Only the sign is checked here; readStudentRecords compares the number with the bytes that
    // are left.
    if (r->ok() && facts.StudentCount < 0)
        r->fail(QStringLiteral("学生数%1无效").arg(facts.StudentCount));
    if (!r->ok())
        return fail(r->error());
    return facts;
}

// Holds a group as student indexes until addGroup can turn them into the students of the new task.
struct StoredGroup {
    std::uint8_t kind = gkKeepApart;
    std::vector<int> members;
};

Status addGroup(TInst &inst, const StoredGroup &group)
{
    // The students must be loaded and the indexes checked before this runs. A kind without a case
    // leaves the switch and is refused below, so a group is never dropped silently.
    switch (group.kind) {
    case gkKeepApart: {
        TSanInfo info;
        for (int m : group.members)
            info.Add(inst.Students()->at(m));
        inst.Sans()->Add(info);
        return Status::ok();
    }
    case gkKeepTogether: {
        TJuInfo info;
        for (int m : group.members)
            info.Add(inst.Students()->at(m));
        inst.Jus()->Add(info);
        return Status::ok();
    }
    }
    return Status::error(QStringLiteral("学生组的种类%1无法识别，请使用更新的程序").arg(group.kind));
}

// What precedes the task's lists: the account settings, the extreme-value style, the name
// reading switch and the six weights.
struct TaskPreamble {
    EngineSettings settings;
    std::uint8_t pvs = 0;
    bool xingmingYin = false;
    // In the order encodeTask writes them: WishMeet, Maverage, MextremeHLSides for meH and then
    // meL, DivisionItem, San. buildTask hands them to SetValues by position.
    double weights[6] = {};
};

TaskPreamble readPreamble(Reader &r)
{
    TaskPreamble p;
    p.settings = readSettings(r);
    // validate() should judge only settings that were read in full, not the neutral values left by
    // a failed read.
    if (!r.ok())
        return p;
    if (Status valid = p.settings.validate(); !valid)
        r.fail(valid.message());
    p.pvs = r.u8();
    if (p.pvs > pvs拟值)
        r.fail(QStringLiteral("极值计法%1无效").arg(p.pvs));
    p.xingmingYin = r.flag("读音开关");
    // Read without a check; buildTask refuses the task if SetValues returns an error for them.
    for (double &w : p.weights)
        w = r.f64();
    return p;
}

// Starts the empty task that the later sections fill. It relies on readHeader for the range of the
// class count and on readPreamble for valid settings and a valid `pvs`.
std::unique_ptr<TInst> newTask(const TaskPreamble &p, const TaskSnapshotFacts &facts)
{
    auto inst = std::make_unique<TInst>(p.settings);
    inst->SetTaskBrief(facts.TaskBrief);
    inst->SetXingmingYinEnabled(p.xingmingYin);
    inst->SetTrackCount(facts.TrackCount);
    inst->SetPVS(TPVStyle(p.pvs));
    return inst;
}

// Mark subjects with their calculation terms; a term names an earlier subject.
void readMarkSubjects(Reader &r, TInst &inst)
{
    const int mCount = r.count("科目");
    for (int i = 0; i < mCount && r.ok(); ++i) {
        const QString name = r.text();
        // Each term is an index of 4 bytes and a coefficient of 8.
        const int termCount = r.count("计算项", 12);
        TXKMSubjectCalcTerms terms;
        for (int t = 0; t < termCount && r.ok(); ++t) {
            // The upper limit is the subject's own position, so subject 2 may name 0 or 1 and
            // subject 0 none. That rules out cycles and means the subject looked up below already
            // exists.
            const int gene = r.index("计算项科目", i);
            const double coefficient = r.finite("计算项系数");
            if (r.ok() && coefficient <= 0.0)
                r.fail(QStringLiteral("计算项系数%1无效").arg(coefficient));
            if (r.ok())
                terms.push_back({inst.MSubjects()->at(gene), coefficient});
        }
        if (r.ok())
            inst.MSubjects()->NewItem(name, terms);
    }
}

// The division subjects, then the notes: a count and the names.
void readDivisionSubjectsAndNotes(Reader &r, TInst &inst)
{
    const int dCount = r.count("分类科目");
    for (int i = 0; i < dCount && r.ok(); ++i) {
        const QString name = r.text();
        // Without the check, a name cut off by the end of the data would create a subject with an
        // empty name.
        if (r.ok())
            inst.DSubjects()->NewItem(name);
    }
    const int noteCount = r.count("备注");
    for (int i = 0; i < noteCount && r.ok(); ++i) {
        const QString name = r.text();
        if (r.ok())
            inst.Notes()->NewItem(name);
    }
}

// The student fields, each a kind and the index of the subject or note it shows (−1 for
// kinds linked to nothing).
void readFields(Reader &r, TInst &inst)
{
    // Five bytes are the least a field takes: one for the kind and four for the link.
    const int fieldCount = r.count("字段", 5);
    for (int i = 0; i < fieldCount && r.ok(); ++i) {
        const std::uint8_t kind = r.u8();
        const int link = r.i32();
        if (!r.ok())
            break;
        TStudentFieldLink linked;
        // The link is checked against the list its kind points into. Those lists are already
        // filled, which is why the fields come after the subjects and notes.
        const auto in = [&](int size) {
            if (link < 0 || link >= size)
                r.fail(QStringLiteral("字段%1的关联序号%2无效").arg(i + 1).arg(link));
            return r.ok();
        };
        switch (kind) {
        case sfkMSubjectDK:
        case sfkMSubjectXK:
            if (in(inst.MSubjects()->Count()))
                linked = inst.MSubjects()->at(link);
            break;
        case sfkDSubject:
            if (in(inst.DSubjects()->Count()))
                linked = inst.DSubjects()->at(link);
            break;
        case sfkNote:
            if (in(inst.Notes()->Count()))
                linked = inst.Notes()->at(link);
            break;
        case sfkSN1:
        case sfkXingming:
        case sfkXingmingYin:
        case sfkBWK:
        case sfkSettledBan:
        case sfkWantBan:
            // A fixed kind shows nothing of its own, so `linked` stays empty and any index other
            // than −1 is refused.
            if (link != -1)
                r.fail(QStringLiteral("字段%1的关联序号%2无效").arg(i + 1).arg(link));
            break;
        default:
            // Unknown kinds stop here, so the cast below sees only kinds listed in this switch.
            r.fail(QStringLiteral("字段%1的种类%2无效").arg(i + 1).arg(kind));
        }
        if (r.ok())
            inst.StudentFieldInfos()->AddItem(TStudentFieldKind(kind), linked);
    }
}

// The total's field and subject, each an index or −1.
void readTotal(Reader &r, TInst &inst)
{
    // −1 stands for none but is also what a failed read returns, so ok() is checked before either
    // value is used.
    const int zkField = r.index("总分字段", inst.StudentFieldInfos()->Count(), true);
    const int zkSubject = r.index("总分科目", inst.MSubjects()->Count(), true);
    if (!r.ok())
        return;
    if (zkField >= 0)
        inst.Set_总分FieldInfo(inst.StudentFieldInfos()->at(zkField));
    if (zkSubject >= 0)
        inst.Set_总分MSubject(inst.MSubjects()->at(zkSubject));
}

// The students, as records the task reads like an imported list.
std::vector<StudentRecord> readStudentRecords(Reader &r, const TInst &inst, int studentCount)
{
    const TMSubjects &subjects = *inst.MSubjects();
    std::vector<StudentRecord> records;
    // Each student takes at least 13 bytes: a count beyond the data is damage.
    if (qsizetype(studentCount) > r.remaining() / 13)
        r.fail(QStringLiteral("学生数%1超出数据").arg(studentCount));
    // The 13 bytes are the marker (1), the preset class (4) and the lengths of two texts (4 + 4).
    // Marks, divisions and notes come on top.
    for (int s = 0; s < studentCount && r.ok(); ++s) {
        StudentRecord rec;
        const std::uint8_t bwk = r.u8();
        if (bwk > bwkUnmeaning)
            r.fail(QStringLiteral("第%1名学生的预设标识%2无效").arg(s + 1).arg(bwk));
        // The marker goes back to its text form because NewStudents reads these records the way it
        // reads an imported list.
        rec.bwk = BWKToString(TBanWantKind(bwk));
        const int wantBan = r.i32();
        // −1 means no preset class and becomes an empty cell; 3 becomes "3".
        rec.wantBan = wantBan == -1 ? QString() : QString::number(wantBan);
        rec.xingming = r.text();
        rec.xingmingYin = r.text();
        for (int m = 0; m < subjects.Count() && r.ok(); ++m) {
            // Subjects of other kinds have no mark in the data. The empty entry keeps rec.marks in
            // step with the subject indexes.
            if (subjects.at(m)->MSubjectKind() != mskDK) {
                rec.marks << QString();
                continue;
            }
            const bool isNull = r.flag("分值");
            // Read even when the mark is null, since encodeTask writes a number in both cases;
            // skipping it would shift every later value.
            const double mark = r.finite("分值");
            rec.marks << (isNull ? QString() : markText(mark));
        }
        for (int d = 0; d < inst.DSubjects()->Count(); ++d)
            rec.divisions << r.text();
        for (int n = 0; n < inst.Notes()->Count(); ++n)
            rec.notes << r.text();
        records.push_back(std::move(rec));
    }
    return records;
}

// Segments, per subject high then low, each side in its order.
void readSegments(Reader &r, TInst &inst)
{
    for (int m = 0; m < inst.MSubjects()->Count() && r.ok(); ++m) {
        for (TMextremeKind side : kMextremeSides) {
            // The smallest segment: a flag, an empty title and the interval.
            const int n = r.count("分段", 37);
            for (int k = 0; k < n && r.ok(); ++k) {
                TMexparaInfo info;
                info.TitleIsNative = r.flag("分段标题");
                info.Title = r.text();
                info.Interval = readInterval(r);
                // A segment is added only when all of it was read, so none is built from neutral
                // values.
                if (r.ok())
                    inst.MSubjects()->at(m)->MextremeSide(side)->Mexparas()->Add(info);
            }
        }
    }
}

// The student groups, each a kind and its members by student index.
void readGroups(Reader &r, TInst &inst, int studentCount)
{
    // Five bytes are the least a group takes: its kind and a member count of zero.
    const int groupCount = r.count("学生组", 5);
    for (int g = 0; g < groupCount && r.ok(); ++g) {
        StoredGroup group;
        group.kind = r.u8();
        const int n = r.count("组员", 4);
        for (int k = 0; k < n && r.ok(); ++k) {
            // Limited to the stored students: students joined through TaskAdditions come after
            // them and belong to no stored group.
            const int member = r.index("组员", studentCount);
            if (r.ok() && std::find(group.members.begin(), group.members.end(), member) != group.members.end())
                r.fail(QStringLiteral("学生组%1的组员重复").arg(g + 1));
            group.members.push_back(member);
        }
        // Leaves before addGroup, which would otherwise look up students by placeholder indexes.
        if (!r.ok())
            break;
        if (Status added = addGroup(inst, group); !added)
            r.fail(added.message());
    }
}

// Classes, each in the order its students arrived; a student is in one class at most.
// With `settle` false they are checked only (a task rebuilt to be divided again).
void readClasses(Reader &r, TInst &inst, const TaskSnapshotFacts &facts, bool settle)
{
    const int studentCount = facts.StudentCount;
    // One set of marks serves all classes, so a student listed twice is refused, whether in two
    // classes or in the same one.
    std::vector<bool> placed(std::size_t(studentCount), false);
    // The class lists carry no class number; their position says which class they belong to, and
    // there are TrackCount of them.
    for (int b = 0; b < facts.TrackCount && r.ok(); ++b) {
        const int n = r.count("班级学生", 4);
        for (int k = 0; k < n && r.ok(); ++k) {
            const int s = r.index("班级学生", studentCount);
            if (!r.ok())
                break;
            if (placed[std::size_t(s)]) {
                r.fail(QStringLiteral("第%1名学生分在两个班").arg(s + 1));
                break;
            }
            placed[std::size_t(s)] = true;
            // Settling in stored order rebuilds each class's own order, as SettleTo appends.
            // `false` puts off the evaluation, which buildTask computes once at the end instead of
            // once per student.
            if (settle)
                inst.Students()->at(s)->SettleTo(inst.Bans()->at(b), false);
        }
    }
    // The classes are the last section, so bytes left over mean that the data does not fit this
    // layout.
    if (r.ok() && !r.atEnd())
        r.fail(QStringLiteral("数据末尾有多余内容"));
}

// `adjust` sees only the stored records, with their stored index, and runs before the new ones
// join. New records go to the end so that the indexes in the stored groups stay right: with 40
// stored students the first new one gets index 40.
void addStudents(std::vector<StudentRecord> &records, const TaskAdditions &additions)
{
    if (additions.adjust)
        for (int s = 0; s < int(records.size()); ++s)
            additions.adjust(s, records[std::size_t(s)]);
    records.insert(records.end(), additions.students.begin(), additions.students.end());
}

// Reads the body after the header and builds the task, in the order encodeTask writes it;
// `r` fails on the first bad value and the task is then given up. With `additions`, its
// records join the stored ones and nobody is placed.
Result<std::unique_ptr<TInst>> buildTask(Reader &r, const TaskSnapshotFacts &facts, const TaskAdditions *additions)
{
    const auto fail = [](const QString &why) {
        return Result<std::unique_ptr<TInst>>::error(QStringLiteral("任务数据无法读取：%1").arg(why));
    };
    const TaskPreamble preamble = readPreamble(r);
    if (!r.ok())
        return fail(r.error());
    std::unique_ptr<TInst> inst = newTask(preamble, facts);
    readMarkSubjects(r, *inst);
    readDivisionSubjectsAndNotes(r, *inst);
    readFields(r, *inst);
    readTotal(r, *inst);
    // Reading the students depends on the subjects and notes built so far, so a failure must end
    // the work here.
    if (!r.ok())
        return fail(r.error());

    std::vector<StudentRecord> records = readStudentRecords(r, *inst, facts.StudentCount);
    if (!r.ok())
        return fail(r.error());
    if (additions)
        addStudents(records, *additions);
    // `records` is moved from here and must not be used afterwards.
    MemoryStudentRecords source(std::move(records));
    // The students must be in the task before the groups and classes, which look them up by index.
    if (Status loaded = inst->NewStudents(source); !loaded)
        return fail(loaded.message());

    readSegments(r, *inst);
    readGroups(r, *inst, facts.StudentCount);
    if (!r.ok())
        return fail(r.error());
    const double *w = preamble.weights;
    if (Status set = inst->PC0EBook()->SetValues(w[0], w[1], w[2], w[3], w[4], w[5], false); !set)
        return fail(set.message());

    // With additions the classes are still read and checked, which also reaches the test for
    // leftover bytes, but nobody is settled.
    readClasses(r, *inst, facts, !additions);
    if (!r.ok())
        return fail(r.error());
    // Needed because each SettleTo above left the evaluation uncomputed.
    inst->EVBook()->CalcEvaluation();
    // The executed state is restored only together with the stored placement; a task with added
    // students is still to be divided.
    if (facts.Executed && !additions)
        inst->RestoreExecuted();
    return inst;
}

} // namespace

QByteArray encodeTask(const TInst &inst)
{
    // From here on the order of the writes is the format itself; buildTask reads in exactly this
    // order.
    Writer w;
    writeHeader(w, inst);
    writeSettings(w, inst.Settings());
    w.u8(inst.PVStyle());
    w.flag(inst.XingmingYinEnabled());
    const TPC0EBook &pc0e = *inst.PC0EBook();
    for (double v : {pc0e.WishMeet(), pc0e.Maverage(), pc0e.MextremeHLSides(meH), pc0e.MextremeHLSides(meL),
                     pc0e.DivisionItem(), pc0e.San()})
        w.f64(v);

    const TMSubjects &subjects = *inst.MSubjects();
    w.count(subjects.Count());
    for (const auto &m : subjects) {
        w.text(m->Name());
        w.count(qsizetype(m->XKCalcTerms().size()));
        for (const TXKMSubjectCalcTerm &t : m->XKCalcTerms()) {
            // A term is stored as its subject's index, which readMarkSubjects accepts only when it
            // is lower than that of the subject being written.
            w.i32(t.GeneMSubject->Index());
            w.f64(t.Coefficient);
        }
    }
    w.count(inst.DSubjects()->Count());
    for (const auto &d : *inst.DSubjects())
        w.text(d->Name());
    w.count(inst.Notes()->Count());
    for (const auto &n : *inst.Notes())
        w.text(n->Name());
    w.count(inst.StudentFieldInfos()->Count());
    for (const auto &f : *inst.StudentFieldInfos()) {
        w.u8(f->StudentFieldKind());
        w.i32(linkIndex(*f));
    }
    // −1 marks a task without a total field or total subject, as readTotal expects.
    w.i32(inst._总分FieldInfo() ? inst._总分FieldInfo()->Index() : -1);
    w.i32(inst._总分MSubject() ? inst._总分MSubject()->Index() : -1);

    for (const auto &s : *inst.Students()) {
        w.u8(s->BWK());
        w.i32(s->WantBanSN1());
        w.text(s->Xingming());
        w.text(s->XingmingYin());
        for (int m = 0; m < subjects.Count(); ++m) {
            // Leaves no placeholder in the data; readStudentRecords skips the same subjects by the
            // same test.
            if (subjects.at(m)->MSubjectKind() != mskDK)
                continue;
            const TStudentMSubject &mark = s->MSubjects().at(std::size_t(m));
            w.flag(mark.MarkIsNull);
            // MarkValue means nothing for a null mark, so a fixed 0.0 is stored in its place.
            w.f64(mark.MarkIsNull ? 0.0 : mark.MarkValue);
        }
        for (const TStudentDSubject &d : s->DSubjects())
            w.text(d.DivisionedItemAsString);
        for (const TStudentNote &n : s->Notes())
            w.text(n.Value);
    }
    for (const auto &m : subjects) {
        for (TMextremeKind side : kMextremeSides) {
            const TMexparas &segments = *m->MextremeSide(side)->Mexparas();
            w.count(segments.Count());
            for (const auto &p : segments) {
                w.flag(p->MexparaInfo().TitleIsNative);
                w.text(p->MexparaInfo().Title);
                writeInterval(w, p->MexparaInfo().Interval);
            }
        }
    }
    const auto writeGroup = [&w](GroupKind kind, const TStudentList &members) {
        w.u8(kind);
        w.count(members.Count());
        for (const TStudent *member : members)
            w.i32(member->Index());
    };
    // One count covers both kinds of group, and each group carries its kind, so readGroups needs a
    // single loop.
    w.count(inst.Sans()->Count() + inst.Jus()->Count());
    for (const auto &g : *inst.Sans())
        writeGroup(gkKeepApart, g->Members());
    for (const auto &g : *inst.Jus())
        writeGroup(gkKeepTogether, g->Members());
    for (const auto &b : *inst.Bans()) {
        // An empty class still writes its count of 0; without it the lists that follow would land
        // in the wrong classes.
        w.count(b->Students().Count());
        for (const TStudent *s : b->Students())
            w.i32(s->Index());
    }
    // The hash is computed before append changes the buffer, so it covers everything up to the
    // digest itself.
    w.bytes.append(QCryptographicHash::hash(w.bytes, QCryptographicHash::Sha256));
    return w.bytes;
}

Result<TaskSnapshotFacts> readTaskSnapshotFacts(const QByteArray &bytes)
{
    std::optional<Reader> r;
    // The digest of the whole block is checked here too, so damage anywhere is reported even
    // though only the header is read.
    return readHeader(bytes, r);
}

namespace {

// With null `additions` the task is restored as stored, placement included. `bytes` must stay
// alive throughout, as the reader only views it.
Result<std::unique_ptr<TInst>> decodeWith(const QByteArray &bytes, const TaskAdditions *additions)
{
    std::optional<Reader> r;
    auto facts = readHeader(bytes, r);
    if (!facts)
        return facts.status();
    // Model code reports misuse by throwing FbError. Here it becomes an ordinary error result, and
    // the half-built task is freed by its unique_ptr.
    try {
        return buildTask(*r, *facts, additions);
    } catch (const FbError &e) {
        return Result<std::unique_ptr<TInst>>::error(QStringLiteral("任务数据无法读取：%1").arg(e.message()));
    }
}

} // namespace

Result<std::unique_ptr<TInst>> decodeTask(const QByteArray &bytes)
{
    return decodeWith(bytes, nullptr);
}

Result<std::unique_ptr<TInst>> decodeTaskAdding(const QByteArray &bytes, const TaskAdditions &additions)
{
    return decodeWith(bytes, &additions);
}

} // namespace fb
