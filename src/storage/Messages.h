#pragma once
// The fixed texts of the storage layer, shown by the windows and the command line.
// A failure's Status message starts with one of these texts on its first line; a second
// line, when present, gives the reason (the server's own error, the file and what is wrong).

#include <QString>

namespace fb::storage::msg {

// Server connection
inline const QString kConnectFailed = QStringLiteral("获取COSVR服务失败!请重新尝试！");

// Accounts
inline const QString kLoginFailed = QStringLiteral("验证失败！");
inline const QString kPasswordChanged = QStringLiteral("密码修改成功！");
inline const QString kOperationFailed = QStringLiteral("操作失败！");
inline const QString kMenuedTracksSaved = QStringLiteral("轨数设置提交成功！");
inline const QString kExecuteBestEnabled = QStringLiteral("已启用极限模式！");
inline const QString kExecuteBestEnableFailed = QStringLiteral("启用极限模式失败！");
inline const QString k预设班级VisibleOn = QStringLiteral("已启用预设班级可见！");
inline const QString k预设班级VisibleOnFailed = QStringLiteral("启用预设班级可见失败！");
inline const QString k预设班级VisibleOff = QStringLiteral("已关闭预设班级可见！");
inline const QString k预设班级VisibleOffFailed = QStringLiteral("关闭预设班级可见失败！");

// Per-user settings
inline const QString kCKLoadFailed = QStringLiteral("加载CK时出现异常!");
inline const QString kUserSettingMEXSaveFailed = QStringLiteral("保存失败！");
inline const QString kSpreadAimSaveFailed = QStringLiteral("保存失败！");
inline const QString kRuleBookLoadFailed = QStringLiteral("Error:TheFNMRuleBook");
inline const QString kRuleBookSaveFailed = QStringLiteral("提交规则列表失败！");
inline const QString kMarkWarningLoadFailed = QStringLiteral("Error:TheMarkWarningSetting");
inline const QString kMarkWarningSaveFailed = QStringLiteral("提交失败！");
inline const QString kUsualReadingsLoadFailed = QStringLiteral("获取DYZCYY失败！");
inline const QString kUsualReadingsSaveFailed = QStringLiteral("DYZCYY失败！");

// Task registration
inline const QString kNewInstFailed = QStringLiteral("NewInst Error!！");
inline const QString kCreateTaskFailed = QStringLiteral("创建任务失败!");
inline const QString kRosterScanTitle = QStringLiteral("任务数据扫描,请稍候...");

// Saved tasks
inline const QString kSaveTaskFailed = QStringLiteral("保存任务失败！");
inline const QString kOpenTaskFailed = QStringLiteral("打开任务失败！");
inline const QString kDeleteTaskFailed = QStringLiteral("删除任务失败！");
inline const QString kListTasksFailed = QStringLiteral("读取任务列表失败！");
inline const QString kImportTaskFailed = QStringLiteral("导入任务失败！");
// The reason given for a task registered by an older version, which kept only its roster.
inline const QString kTaskNeverSaved =
    QStringLiteral("该任务由旧版本登记，只保存了学生名单，没有保存分班设置与结果，无法打开");

// Local settings file and single instance
inline const QString kLoadReroBasicFailed = QStringLiteral("LoadRERO_Basic Error!");
inline const QString kReroFailed = QStringLiteral("rero Error!");
inline const QString kReroRunCountFailed = QStringLiteral("rero_ETM_ETM Error!");
inline const QString kInstanceRunning = QStringLiteral("已有运行实例!");

// Schema
inline const QString kSchemaFailed = QStringLiteral("数据库结构创建或升级失败！");

// `text`, then the reason on a second line when there is one.
inline QString withReason(const QString &text, const QString &reason)
{
    return reason.isEmpty() ? text : text + QLatin1Char('\n') + reason;
}

} // namespace fb::storage::msg
