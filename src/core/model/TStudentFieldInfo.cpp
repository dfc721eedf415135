/*
 * Describes the columns of the student table, each a field kind plus, for some kinds, a link to
 * the subject or note behind it. The constructor checks that kind and link match, so the accessors
 * and Name can rely on it later. TStudentFieldInfos owns the columns in order and keeps direct
 * pointers to six fixed kinds, which InsertItem sets and RemoveItem clears; other columns are
 * found by scanning.
 */
#include "model/TStudentFieldInfo.h"

#include "common/Result.h"
#include "model/TBan.h"
#include "model/TDSubject.h"
#include "model/TMSubject.h"

namespace fb {

namespace {

// A linked kind needs the matching pointer type and a non-null pointer; the remaining accepted
// kinds need an empty link. A note kind holding a subject, or a subject kind holding a null
// subject, is refused.
bool linkFits(TStudentFieldKind kind, const TStudentFieldLink &link)
{
    switch (kind) {
    case sfkMSubjectDK:
    case sfkMSubjectXK:
        return std::holds_alternative<TMSubject *>(link) && std::get<TMSubject *>(link);
    case sfkDSubject:
        return std::holds_alternative<TDSubject *>(link) && std::get<TDSubject *>(link);
    case sfkNote:
        return std::holds_alternative<TNote *>(link) && std::get<TNote *>(link);
    case sfk同班组:
    case sfk互斥组:
        return false;  // such columns become notes; a task has no field of these kinds
    default:
        return std::holds_alternative<std::monostate>(link);
    }
}

} // namespace

TStudentFieldInfo::TStudentFieldInfo(TInst *inst, TStudentFieldInfos *collection, TStudentFieldKind kind,
                                     TStudentFieldLink linkedObject)
    : m_inst(inst), m_collection(collection), m_kind(kind), m_linked(linkedObject)
{
    // InsertItem builds the object before adding it, so a throw here leaves the list and the
    // shortcuts unchanged.
    if (!linkFits(kind, linkedObject))
        throw FbError(QStringLiteral("TStudentFieldInfo.Create(%1)").arg(StudentFieldKindToString(kind)));
}

// get_if yields null when the link holds another type, so asking a column of the wrong kind
// returns nullptr instead of throwing.
TMSubject *TStudentFieldInfo::LinkedObjectAsMSubject() const
{
    const auto *p = std::get_if<TMSubject *>(&m_linked);
    return p ? *p : nullptr;
}

TDSubject *TStudentFieldInfo::LinkedObjectAsDSubject() const
{
    const auto *p = std::get_if<TDSubject *>(&m_linked);
    return p ? *p : nullptr;
}

TNote *TStudentFieldInfo::LinkedObjectAsNote() const
{
    const auto *p = std::get_if<TNote *>(&m_linked);
    return p ? *p : nullptr;
}

// The name is fetched from the linked object at each call, not stored, so it follows a renamed
// subject or note. Columns without a link use the text of their kind.
QString TStudentFieldInfo::Name() const
{
    if (TMSubject *s = LinkedObjectAsMSubject())
        return s->Name();
    if (TDSubject *d = LinkedObjectAsDSubject())
        return d->Name();
    if (TNote *n = LinkedObjectAsNote())
        return n->Name();
    return StudentFieldKindToString(m_kind);
}

// ---- TStudentFieldInfos -------------------------------------------------------------

TStudentFieldInfo *TStudentFieldInfos::AddItem(TStudentFieldKind kind, TStudentFieldLink linkedObject)
{
    return InsertItem(Count(), kind, linkedObject);
}

TStudentFieldInfo *TStudentFieldInfos::InsertItem(int index, TStudentFieldKind kind, TStudentFieldLink linkedObject)
{
    // An index equal to Count() is valid and appends, which is how AddItem uses it.
    if (index < 0 || index > Count())
        throw FbError(QStringLiteral("TStudentFieldInfos.InsertItem(%1)").arg(index));
    TStudentFieldInfo *info =
        insertOwned(index, std::make_unique<TStudentFieldInfo>(m_inst, this, kind, linkedObject));
    setShortcut(info);
    return info;
}

// A later column of the same kind takes over the shortcut: after two sfkBWK insertions m_bwk
// points to the second.
void TStudentFieldInfos::setShortcut(TStudentFieldInfo *info)
{
    switch (info->StudentFieldKind()) {
    case sfkSN1: m_sn1 = info; break;
    case sfkXingming: m_xingming = info; break;
    case sfkXingmingYin: m_xingmingYin = info; break;
    case sfkBWK: m_bwk = info; break;
    case sfkSettledBan: m_settledBan = info; break;
    case sfkWantBan: m_wantBan = info; break;
    default: break;
    }
}

void TStudentFieldInfos::RemoveItem(TStudentFieldInfo *item)
{
    // The shortcuts do not own their columns. Any that points to this item is reset before the
    // item leaves the list, or it would dangle.
    for (TStudentFieldInfo **shortcut : {&m_sn1, &m_xingming, &m_xingmingYin, &m_bwk, &m_settledBan, &m_wantBan}) {
        if (*shortcut == item)
            *shortcut = nullptr;
    }
    takeOwned(item);
}

// Goes through RemoveItem so that the shortcuts are reset along with the columns.
void TStudentFieldInfos::ClearItems()
{
    while (!isEmpty())
        RemoveItem(last());
}

// The first match in column order wins when names repeat. On failure item is set to nullptr, so a
// value the caller had there is lost.
bool TStudentFieldInfos::FindItemByName(const QString &itemName, TStudentFieldInfo *&item) const
{
    for (const auto &info : *this) {
        if (SameTextIgnoringLatinCase(info->Name(), itemName)) {
            item = info.get();
            return true;
        }
    }
    item = nullptr;
    return false;
}

TStudentFieldInfo *TStudentFieldInfos::GetItemByName(const QString &itemName) const
{
    TStudentFieldInfo *item = nullptr;
    if (!FindItemByName(itemName, item))
        throw FbError(QStringLiteral("TStudentFieldInfos.GetItemByName(%1)").arg(itemName));
    return item;
}

int TStudentFieldInfos::Get最前MSubject的位置() const
{
    for (const auto &info : *this) {
        if (info->StudentFieldKind() == sfkMSubjectDK || info->StudentFieldKind() == sfkMSubjectXK)
            return info->Index();
    }
    return -1;
}

// Looks for the text anywhere in the name, so a subject called 语数外总分 matches too. A note column
// with such a name is passed over, since only the two mark kinds count, and the first match in
// column order is taken.
bool TStudentFieldInfos::TryGet总分FieldInfo(TStudentFieldInfo *&info) const
{
    for (const auto &i : *this) {
        const bool mark = i->StudentFieldKind() == sfkMSubjectDK || i->StudentFieldKind() == sfkMSubjectXK;
        if (mark && i->Name().contains(QStringLiteral("总分"))) {
            info = i.get();
            return true;
        }
    }
    info = nullptr;
    return false;
}

} // namespace fb
