#pragma once
// Engine settings with every value away from its default and from the others of its type, so
// a setting stored or read in another one's place comes back changed.

#include "model/EngineSettings.h"

namespace fb::test {

inline EngineSettings distinctSettings()
{
    EngineSettings s;
    s.CK_WishMeet_失望率 = 0.0625;
    s.CK_Maverage_班均SD = 0.3;
    s.CK_Mspread_班SD = 0.02;
    s.PC0E_Mspread = 1.75;
    s.CK_HMexpara_班积SD增一基数 = 11.0;
    s.CK_LMexpara_班积SD增一基数 = 12.0;
    s.CK_DivisionItem_班积SD增一基数 = 13.0;
    s.CK_San_班积SD增一基数 = 14.0;
    s.PBStyle = pbs分值;
    s.AutoGenHMexparas = false;
    s.AutoGenLMexparas = true;
    s.XingmingYinEnabled = false;
    s.DivisionThreshold = 0.4;
    s.OTCK = 30000;
    s.ExecuteFastTripCountUpperLimit = 7;
    s.ExecuteBest = true;
    return s;
}

} // namespace fb::test
