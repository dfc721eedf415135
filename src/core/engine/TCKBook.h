#pragma once
// The user's evaluation tolerances, as the evaluation items read them. A view over the
// task's EngineSettings (the CK_ columns and PBStyle of the user record).

#include "model/EngineSettings.h"

namespace fb {

class TCKBook {
public:
    explicit TCKBook(const EngineSettings &settings) : m_settings(&settings) {}

    double WishMeet失望率() const noexcept { return m_settings->CK_WishMeet_失望率; }
    double Maverage班均SD() const noexcept { return m_settings->CK_Maverage_班均SD; }
    double Mspread班SD() const noexcept { return m_settings->CK_Mspread_班SD; }
    // Base of the high (meH) or low (meL) side's extreme-mark parameters.
    double Mexpara班积SD增一基数(TMextremeKind side) const noexcept
    {
        return side == meL ? m_settings->CK_LMexpara_班积SD增一基数 : m_settings->CK_HMexpara_班积SD增一基数;
    }
    double DivisionItem班积SD增一基数() const noexcept { return m_settings->CK_DivisionItem_班积SD增一基数; }
    double San班积SD增一基数() const noexcept { return m_settings->CK_San_班积SD增一基数; }
    TPBStyle PBStyle() const noexcept { return m_settings->PBStyle; }

private:
    const EngineSettings *m_settings;  // non-owning; the task's own copy
};

} // namespace fb
