/*
 * Builds the sound groups by two nested splits; loading only appends, so a second load adds to the
 * groups already held, and an empty text adds one group with one empty member.
 */
#include "names/TXMSoundsDefine.h"

namespace fb {

TXMSoundsDefine::TXMSoundsDefine(const QString &Text)
{
    LoadItemsFromText(Text);
}

void TXMSoundsDefine::LoadItemsFromText(const QString &Text)
{
    const QStringList groups = Text.split(QLatin1Char(';'));
    for (const QString &group : groups)
        m_items.append(group.split(QLatin1Char(',')));
}

QString TXMSoundsDefine::standardSMText()
{
    return QStringLiteral("N,L,R;Z,ZH;C,CH;S,SH;F,H");
}

QString TXMSoundsDefine::standardYMText()
{
    return QStringLiteral("an,ang;en,eng;in,ing;uan,uang;ian,iang");
}

} // namespace fb
