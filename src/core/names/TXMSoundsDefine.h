#pragma once
// Similar-sound definitions: groups of initials (or of finals) that count as one sound when
// names are compared, e.g. {N, L, R} or {an, ang}. The pronunciation dictionary checks and
// uses them when it is built (THanDict).

#include <QList>
#include <QString>
#include <QStringList>

namespace fb {

class TXMSoundsDefine {
public:
    TXMSoundsDefine() = default;
    // Same as LoadItemsFromText(Text) on an empty definition.
    explicit TXMSoundsDefine(const QString &Text);

    // Splits Text at ";" into groups and each group at "," into members, and appends the
    // groups in order. Nothing is trimmed or checked here: an empty group or an unknown
    // member is kept and rejected later by THanDict, so a faulty text never passes silently.
    void LoadItemsFromText(const QString &Text);

    // The groups in definition order, each a list of members in order.
    const QList<QStringList> &Items() const { return m_items; }
    int Count() const { return int(m_items.size()); }

    // The built-in texts and definitions: initials "N,L,R;Z,ZH;C,CH;S,SH;F,H",
    // finals "an,ang;en,eng;in,ing;uan,uang;ian,iang".
    static QString standardSMText();
    static QString standardYMText();
    static TXMSoundsDefine standardSM() { return TXMSoundsDefine(standardSMText()); }
    static TXMSoundsDefine standardYM() { return TXMSoundsDefine(standardYMText()); }

private:
    QList<QStringList> m_items;
};

} // namespace fb
