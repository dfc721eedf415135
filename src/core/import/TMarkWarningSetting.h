#pragma once
// The per-user abnormal-mark setting: whether marks far below or far above their column's
// average are flagged while a student list is edited, and how far (as a ratio of the
// average). Plain values: the storage layer fills it from the user's row (columns
// LowMarkWarning, LowMarkCordon, HighMarkWarning, HighMarkCordon) and writes it back.

#include "common/Result.h"

namespace fb {

class TMarkWarningSetting {
public:
    // Both warnings off, both cordons 0: what an account without a stored setting has.
    TMarkWarningSetting() = default;
    TMarkWarningSetting(bool lowMarkWarning, double lowMarkCordon, bool highMarkWarning, double highMarkCordon)
        : m_lowMarkWarning(lowMarkWarning), m_lowMarkCordon(lowMarkCordon),
          m_highMarkWarning(highMarkWarning), m_highMarkCordon(highMarkCordon) {}

    bool LowMarkWarning() const noexcept { return m_lowMarkWarning; }
    double LowMarkCordon() const noexcept { return m_lowMarkCordon; }
    bool HighMarkWarning() const noexcept { return m_highMarkWarning; }
    double HighMarkCordon() const noexcept { return m_highMarkCordon; }
    void SetLowMarkWarning(bool on) { m_lowMarkWarning = on; }
    void SetLowMarkCordon(double cordon) { m_lowMarkCordon = cordon; }
    void SetHighMarkWarning(bool on) { m_highMarkWarning = on; }
    void SetHighMarkCordon(double cordon) { m_highMarkCordon = cordon; }

    // The setting dialog's check of two cordons, whether or not the warnings are on: the
    // high cordon must be above 1 ("过高警戒阀值填写有误！"), the low one strictly between 0
    // and 1 ("过低警戒阀值填写有误！"); both messages, one per line, when both are wrong.
    // Not-a-number and infinite cordons are wrong.
    static Status validateCordons(double lowMarkCordon, double highMarkCordon);
    // validateCordons of this setting's cordons.
    Status validate() const { return validateCordons(m_lowMarkCordon, m_highMarkCordon); }

    friend bool operator==(const TMarkWarningSetting &, const TMarkWarningSetting &) = default;

private:
    bool m_lowMarkWarning = false;
    double m_lowMarkCordon = 0.0;
    bool m_highMarkWarning = false;
    double m_highMarkCordon = 0.0;
};

} // namespace fb
