#pragma once
// TFormMarkWarningSetting (异常分值检测): the account's abnormal-mark warning — whether marks
// far above or below their column's average are flagged, and the two thresholds as ratios
// of the average. Closing checks both thresholds (the high one above 1, the low one strictly
// between 0 and 1) and stays open while one is wrong; a changed setting is then saved to the
// store, and the dialog closes only when that worked. The setting in memory takes the new
// values only once they are stored, so a failed save can be tried again.

#include <QDialog>

class QCheckBox;
class QDoubleSpinBox;

namespace fb {
class TMarkWarningSetting;
}
namespace fb::storage {
class Server;
}

namespace fb::app {

class TFormMarkWarningSetting : public QDialog {
    Q_OBJECT
public:
    // `setting` and `server` are not owned and must outlive the dialog.
    TFormMarkWarningSetting(TMarkWarningSetting *setting, const storage::Server *server,
                            const QString &userCode, QWidget *parent = nullptr);

    QCheckBox *HighWarning() const { return m_ckHigh; }
    QCheckBox *LowWarning() const { return m_ckLow; }
    QDoubleSpinBox *HighCordon() const { return m_edHigh; }
    QDoubleSpinBox *LowCordon() const { return m_edLow; }

    // "&C关闭" and the window's close box: true when the dialog closed.
    bool TryClose();

public Q_SLOTS:
    void reject() override;

private:
    TMarkWarningSetting *m_setting;     // non-owning
    const storage::Server *m_server;    // non-owning
    QString m_userCode;
    QCheckBox *m_ckHigh;
    QDoubleSpinBox *m_edHigh;
    QCheckBox *m_ckLow;
    QDoubleSpinBox *m_edLow;
};

} // namespace fb::app
