/*
 * Takes a new task from a worksheet to finished students: a sheet is chosen and its columns are
 * typed, importData fills the table and the task's fields, and createTask makes the students, the
 * total and the groups. m_imported and m_created keep the order: the sheet can be changed only
 * before the import, and cells only before the creation. The caller's task is written to along the
 * way, so a failed import, like clearData, empties its fields, subjects and notes through
 * resetTask. Calls out of order throw FbError, while problems in the data come back as a Status or
 * Result with a text for the user.
 */
#include "import/NewTaskBuilder.h"

#include "engine/HomonymSans.h"
#include "engine/TMextremeSide.h"
#include "import/TFNMRule.h"
#include "import/TMarkWarningSetting.h"
#include "import/TXMDataChecker.h"
#include "model/TBan.h"
#include "model/TDSubject.h"
#include "model/TInst.h"
#include "model/TJu.h"
#include "model/TSan.h"
#include "model/TStudent.h"
#include "model/TMSubject.h"
#include "model/TStudentFieldInfo.h"
#include "names/ZiYinManager.h"
#include "workbook/WorkbookReader.h"

#include <QFileInfo>
#include <QHash>

namespace fb {

NewTaskBuilder::NewTaskBuilder(TInst *inst, const TFNMRuleBook &ruleBook, const TMarkWarningSetting &markWarning,
                               const T字音Manager &ziYinManager, const THanDict &hanDict)
    : m_inst(inst), m_ruleBook(ruleBook), m_ziYin(ziYinManager), m_hanDict(hanDict)
{
    // Checked before the table is made, since the table is built on this task.
    if (!m_inst)
        throw FbError(QStringLiteral("NewTaskBuilder.Create"));
    m_table = std::make_unique<TXMTable>(m_inst, &markWarning);
}

NewTaskBuilder::~NewTaskBuilder() = default;

void NewTaskBuilder::requireNotImported(const char *operation) const
{
    // resetTask clears the flag, so a file or sheet can be chosen again after clearData or a
    // failed import.
    if (m_imported)
        throw FbError(QStringLiteral("NewTaskBuilder.%1: 已导入数据").arg(QString::fromUtf8(operation)));
}

// ---- ① ② ------------------------------------------------------------------------------------

Status NewTaskBuilder::selectFile(const QString &xlsFileName)
{
    requireNotImported("selectFile");
    // The earlier choice is dropped before the new file is opened. If opening fails, no file is
    // chosen, and importData cannot go on with the old one.
    m_fileName.clear();
    m_sheetNames.clear();
    m_reader.reset();
    // Clears the sheet, titles and typing. As the file name is already empty, an automatic brief
    // becomes empty too.
    selectSheet(0);
    // The reader stays local until the workbook is open and known to have a sheet, so m_reader is
    // never set to one that failed.
    auto reader = std::make_unique<workbook::WorkbookReader>();
    if (!reader->open(xlsFileName))
        return Status::error(reader->errorString());
    if (reader->sheetNames().isEmpty())
        return Status::error(QStringLiteral("“%1”中没有工作表").arg(QFileInfo(xlsFileName).fileName()));
    m_fileName = xlsFileName;
    m_sheetNames = reader->sheetNames();
    // A hidden sheet is one the teacher never sees (notes, an old list): not the default.
    const int first = reader->firstVisibleSheet() + 1;
    // The reader, file name and sheet names must be in place before selectSheet, which checks
    // against them and reads through m_reader.
    m_reader = std::move(reader);
    return selectSheet(first);
}

QString NewTaskBuilder::hiddenSheetNotice() const
{
    QStringList hidden;
    for (int i = 1; i <= m_sheetNames.size(); ++i) {
        // Sheet indexes in this class start at 1, with 0 for none. The chosen sheet is kept out of
        // this list because the notice words it separately.
        if (i != m_sheetIndex && isSheetHidden(i))
            hidden << QStringLiteral("“%1”").arg(m_sheetNames[i - 1]);
    }
    const QString chosen = m_sheetNames.value(m_sheetIndex - 1);
    if (isSheetHidden(m_sheetIndex))
        return QStringLiteral("导入的工作表“%1”在工作簿中是隐藏的").arg(chosen)
               + (hidden.isEmpty() ? QString() : QStringLiteral("；另有隐藏的工作表%1未导入").arg(hidden.join(QStringLiteral("、"))));
    if (hidden.isEmpty())
        return QString();
    return QStringLiteral("工作簿中隐藏的工作表%1未导入，导入的是工作表“%2”").arg(hidden.join(QStringLiteral("、")), chosen);
}

Status NewTaskBuilder::selectSheet(int sheetIndex)
{
    requireNotImported("selectSheet");
    // Everything is cleared before the checks, so an error below leaves index 0, no sheet chosen,
    // and importData refuses to start.
    m_typing.clear();
    m_titles.clear();
    m_sheetIndex = 0;
    m_sheet = workbook::SheetContent();
    // Index 0 takes the choice back and is no error; the automatic brief then falls back to the
    // file name alone.
    if (sheetIndex == 0) {
        if (m_autoTaskBrief)
            m_inst->SetTaskBrief(autoTaskBrief());
        return Status::ok();
    }
    if (m_fileName.isEmpty() || !m_reader)
        return Status::error(QStringLiteral("请正确选择欲导入的Excel文件"));
    if (sheetIndex < 1 || sheetIndex > m_sheetNames.size())
        return Status::error(
            QStringLiteral("“%1”没有第%2个工作表").arg(QFileInfo(m_fileName).fileName()).arg(sheetIndex));
    // The reader counts sheets from 0, this class from 1.
    std::optional<workbook::SheetContent> sheet = m_reader->readSheet(sheetIndex - 1);
    if (!sheet)
        return Status::error(m_reader->errorString());
    m_sheet = std::move(*sheet);
    m_sheetIndex = sheetIndex;
    m_titles = m_sheet.columnTitles();
    // The rule book proposes the typing afresh for each sheet, so corrections made for the
    // previous one are gone.
    m_typing.propose(m_titles, m_ruleBook);
    if (m_autoTaskBrief)
        m_inst->SetTaskBrief(autoTaskBrief());
    return Status::ok();
}

Status NewTaskBuilder::selectContent(const QString &fileName, workbook::SheetContent sheet)
{
    requireNotImported("selectContent");
    // The content is already in memory and has no reader behind it. isSheetHidden therefore
    // answers false and no notice about hidden sheets arises.
    m_reader.reset();
    m_fileName = fileName;
    // A list of one name with index 1 lets the brief and the import treat this content like a
    // sheet chosen from a file.
    m_sheetNames = QStringList{sheet.name()};
    m_sheet = std::move(sheet);
    m_sheetIndex = 1;
    m_titles = m_sheet.columnTitles();
    m_typing.propose(m_titles, m_ruleBook);
    if (m_autoTaskBrief)
        m_inst->SetTaskBrief(autoTaskBrief());
    return Status::ok();
}

bool NewTaskBuilder::isSheetHidden(int sheetIndex) const
{
    return m_reader && m_reader->isSheetHidden(sheetIndex - 1);
}

QString NewTaskBuilder::autoTaskBrief() const
{
    if (m_fileName.isEmpty())
        return QString();
    // Only the last suffix is cut: "高一.秋.xlsx" with the sheet "成绩" gives "高一.秋.成绩".
    QString brief = QFileInfo(m_fileName).completeBaseName();
    if (m_sheetIndex > 0)
        brief += QLatin1Char('.') + m_sheetNames.value(m_sheetIndex - 1);
    return brief;
}

void NewTaskBuilder::setTaskBrief(const QString &brief)
{
    // From here on choosing a file or sheet no longer changes the brief, even if the one given is
    // empty.
    m_autoTaskBrief = false;
    m_inst->SetTaskBrief(brief);
}

// ---- ③ ----------------------------------------------------------------------------------------

void NewTaskBuilder::buildFieldList()
{
    // Appends one field per typed column and records it in m_typedFields in column order;
    // importData pairs the two by position, so a column must not be skipped here. The serial
    // number and the fields inserted at the end come from no column and are not recorded.
    TStudentFieldInfos &fields = *m_inst->StudentFieldInfos();
    fields.AddItem(sfkSN1);
    m_typedFields.clear();
    m_groupColumns.clear();
    for (const TypingColumn &column : m_typing.columns()) {
        const QString name = column.StudentFieldName.trimmed();
        TStudentFieldInfo *field = nullptr;
        // The kind is dereferenced without a test: importData has run validate() before, which
        // refuses a column without a kind.
        switch (*column.Kind) {
        case sfkMSubjectDK:
            field = fields.AddItem(sfkMSubjectDK, m_inst->MSubjects()->NewItem(name));
            break;
        case sfkDSubject:
            field = fields.AddItem(sfkDSubject, m_inst->DSubjects()->NewItem(name));
            break;
        case sfkNote:
            field = fields.AddItem(sfkNote, m_inst->Notes()->NewItem(name));
            break;
        case sfk同班组:
        case sfk互斥组:
            // Kept as a note, so that the values stay visible; the groups follow at creation.
            field = fields.AddItem(sfkNote, m_inst->Notes()->NewItem(name));
            // Remembers which note came from a group column and which sort of group it asks for;
            // addColumnGroups reads this after the students exist.
            m_groupColumns.push_back({field->LinkedObjectAsNote()->Index(), *column.Kind});
            break;
        default:  // 姓名, 预设标识, 预设班级: fields of their own, named by the kind
            field = fields.AddItem(*column.Kind);
            break;
        }
        m_typedFields.push_back(field);
    }
    // After the name: the reading, and the preset fields the sheet did not bring, then the
    // settled class after the preset class.
    const int afterName = fields.XingmingItem()->Index() + 1;
    // Later inserts at the same place push earlier ones to the right. If the sheet brought neither
    // preset column, the order ends as 姓名, 预设标识, 预设班级, 录取班级, 读音.
    fields.InsertItem(afterName, sfkXingmingYin);
    if (!fields.BWKItem())
        fields.InsertItem(afterName, sfkBWK);
    // Looked up again through BWKItem(), because the preset column may have come from the sheet
    // and stand anywhere.
    if (!fields.WantBanItem())
        fields.InsertItem(fields.BWKItem()->Index() + 1, sfkWantBan);
    fields.InsertItem(fields.WantBanItem()->Index() + 1, sfkSettledBan);
}

Result<int> NewTaskBuilder::importData(ProgressSink &progress, const CancelToken &cancel)
{
    requireNotImported("importData");
    if (m_fileName.isEmpty())
        return Result<int>::error(QStringLiteral("请正确选择欲导入的Excel文件"));
    if (m_sheetIndex == 0)
        return Result<int>::error(QStringLiteral("请正确选择目标工作表"));
    // buildFieldList relies on what this guarantees: a kind for each column and exactly one 姓名
    // column.
    const Status typed = m_typing.validate();
    if (!typed)
        return typed;
    // The fields are built by adding to the task, so it must be empty. This throws before `fail`
    // exists, so fields already there are not wiped by resetTask.
    if (!m_inst->StudentFieldInfos()->isEmpty() || !m_inst->MSubjects()->isEmpty()
        || !m_inst->DSubjects()->isEmpty() || !m_inst->Notes()->isEmpty())
        throw FbError(QStringLiteral("NewTaskBuilder.importData: 任务已有字段"));

    // Ends the progress on each way out from here on: success, error, cancellation or exception.
    struct Finish {
        ProgressSink &sink;
        ~Finish() { sink.finish(); }
    } finish{progress};

    // Undoes the half-made import but keeps the file, sheet and typing, so the user can correct
    // something and import again.
    auto fail = [this](const QString &message) {
        resetTask();
        return Result<int>::error(message);
    };
    try {
        buildFieldList();
        TXMap &map = m_table->XMap();
        map.ClearItems();
        // Column i of the typing belongs to m_typedFields[i], as buildFieldList left them.
        for (std::size_t i = 0; i < m_typedFields.size(); ++i)
            map.AddItem(m_typing.columns()[i].XLSColumnName, m_typedFields[i]);
        m_table->BuildFields();
        m_table->BuildMSubjects();

        Result<int> read = m_table->ImportFromSheet(m_sheet, m_fileName, progress, cancel);
        if (!read)
            return fail(read.message());
        if (*read == 0) {
            // A sheet without students counts as a failure. The message is put together before
            // `fail` is called, because resetTask clears the table that holds the notices.
            QString message = QStringLiteral("“%1”的工作表“%2”在标题行下没有学生")
                                  .arg(QFileInfo(m_fileName).fileName(), m_sheet.name());
            for (const QString &notice : m_table->importNotices())
                message += QStringLiteral("（%1）").arg(notice);
            return fail(message);
        }

        m_importNotices = m_table->importNotices();
        if (const QString hidden = hiddenSheetNotice(); !hidden.isEmpty())
            m_importNotices.prepend(hidden);
        // One entry per record has to exist before the loop, since fillReadings writes to its
        // entry by index.
        m_candidates.assign(std::size_t(m_table->recordCount()), QStringList());
        for (int r = 0; r < m_table->recordCount(); ++r) {
            // Cancelling here discards the whole import, including rows already read.
            if (cancel.isCancelled())
                return fail(QStringLiteral("导入已取消"));
            fillReadings(r);
        }
        m_table->导入后初步统计分值();
        // Set last, once the table and the readings are complete; this opens createTask and closes
        // the choice of a sheet.
        m_imported = true;
        return read;
    } catch (const std::exception &e) {
        return fail(QStringLiteral("导入“%1”失败: %2")
                        .arg(QFileInfo(m_fileName).fileName(), QString::fromUtf8(e.what())));
    }
}

int sheetIndexOf(const QString &sheet, const QStringList &names)
{
    // A number within range is a position and wins over a name: "2" means the second sheet even if
    // another is called "2". Out of range it is tried as a name, so "2024" can find a sheet of
    // that name among three.
    bool numeric = false;
    const int index = sheet.toInt(&numeric);
    if (numeric && index >= 1 && index <= names.size())
        return index;
    qsizetype byName = names.indexOf(sheet);
    // An exact match comes first, so that of "a" and "A" the one meant is found; only then is case
    // ignored, and the first match counts.
    if (byName < 0) {
        for (qsizetype i = 0; i < names.size() && byName < 0; ++i) {
            if (names[i].compare(sheet, Qt::CaseInsensitive) == 0)
                byName = i;
        }
    }
    // A name not found is -1 and becomes 0, the index that stands for no sheet.
    return int(byName) + 1;
}

std::vector<std::pair<QString, TSanInfo>> groupsByNote(const TInst &inst, int noteIndex)
{
    // The vector keeps the groups in the order their values first appear, and the hash only maps a
    // value to its position, as a hash has no dependable order of its own. The values A, B, A go
    // to positions 0, 1, 0.
    std::vector<std::pair<QString, TSanInfo>> groups;
    QHash<QString, std::size_t> byValue;
    for (const auto &student : *inst.Students()) {
        // Surrounding blanks do not separate groups, but letter case does. Students with a blank
        // value belong to no group.
        const QString value = student->Notes().at(std::size_t(noteIndex)).Value.trimmed();
        if (value.isEmpty())
            continue;
        const auto at = byValue.constFind(value);
        const std::size_t g = at != byValue.constEnd() ? *at : groups.size();
        if (g == groups.size()) {
            byValue.insert(value, g);
            groups.push_back({value, TSanInfo()});
        }
        groups[g].second.Add(student.get());
    }
    return groups;
}

void NewTaskBuilder::addColumnGroups()
{
    // Needs the finished students, whose notes it reads, so createTask calls it after NewStudents.
    m_columnJuCount = m_columnSanCount = 0;
    for (const auto &[note, kind] : m_groupColumns) {
        const QString column = m_inst->Notes()->at(note)->Name();
        for (const auto &[value, members] : groupsByNote(*m_inst, note)) {
            // A group needs two members. A value held by one student alone, perhaps a typing slip,
            // is reported in the notices instead.
            if (members.Count() < 2) {
                m_notices << QStringLiteral("列“%1”的值“%2”只有%3一人，未成组")
                                 .arg(column, value, members.Members()[0]->Xingming());
                continue;
            }
            if (kind == sfk同班组) {
                m_inst->Jus()->Add(members);
                ++m_columnJuCount;
            } else {
                m_inst->Sans()->Add(members);
                ++m_columnSanCount;
            }
        }
    }
}

void NewTaskBuilder::fillReadings(int record)
{
    const int nameColumn = m_table->columnIndex(StudentFieldKindToString(sfkXingming));
    const int yinColumn = m_table->columnIndex(StudentFieldKindToString(sfkXingmingYin));
    const QString name = m_table->text(record, nameColumn);
    // A name with a character the reading table lacks gets no candidates, but the default reading
    // below is still written.
    m_candidates.at(std::size_t(record)) = nameHasUnknownCharacters(record) ? QStringList() : m_hanDict.GetYinsOfHW(name);
    // Overwrites the reading column, so a reading entered by hand is lost when the name is changed
    // afterwards.
    m_table->setText(record, yinColumn, m_ziYin.Get姓名默认读音(name));
}

QStringList NewTaskBuilder::candidateReadings(int record) const
{
    if (record < 0 || record >= int(m_candidates.size()))
        throw FbError(QStringLiteral("NewTaskBuilder.candidateReadings(%1)").arg(record));
    return m_candidates[std::size_t(record)];
}

bool NewTaskBuilder::nameHasUnknownCharacters(int record) const
{
    const QString name = m_table->text(record, m_table->columnIndex(StudentFieldKindToString(sfkXingming)));
    // One character without an entry is enough. An empty name has none and gives false.
    for (QChar c : name) {
        if (!m_ziYin.HC_Yins().contains(c))
            return true;
    }
    return false;
}

Status NewTaskBuilder::setCellText(int record, int column, const QString &text)
{
    if (m_created)
        throw FbError(QStringLiteral("NewTaskBuilder.setCellText: 任务已创建"));
    const Status set = m_table->setText(record, column, text);
    // Readings follow the name, so they are made again only when the name column was changed and
    // the table accepted the text.
    if (set && column == m_table->columnIndex(StudentFieldKindToString(sfkXingming)))
        fillReadings(record);
    return set;
}

void NewTaskBuilder::resetTask()
{
    // Returns the task to the state importData demands, without fields, subjects or notes. The
    // chosen file, sheet and typing are left alone.
    m_table->clear();
    m_importNotices.clear();
    m_candidates.clear();
    m_typedFields.clear();
    m_groupColumns.clear();
    // The task's pointers to the total are dropped before the lists they point into are emptied,
    // and the fields go before the notes and subjects they link to.
    m_inst->Set_总分FieldInfo(nullptr);
    m_inst->Set_总分MSubject(nullptr);
    m_inst->StudentFieldInfos()->ClearItems();
    m_inst->Notes()->ClearItems();
    m_inst->DSubjects()->ClearItems();
    m_inst->MSubjects()->ClearItems();
    m_imported = false;
}

void NewTaskBuilder::clearData()
{
    if (m_created)
        throw FbError(QStringLiteral("NewTaskBuilder.clearData: 任务已创建"));
    resetTask();
    m_checkErrorText.clear();
    m_notices.clear();
}

// ---- ⑤ ----------------------------------------------------------------------------------------

Status NewTaskBuilder::createTask(const CreateOptions &options)
{
    // Needs an import and works once. After an error return m_created is still false, so the user
    // can correct the data and call again.
    if (!m_imported || m_created)
        throw FbError(QStringLiteral("NewTaskBuilder.createTask"));
    // Messages of an earlier attempt are dropped, so what is read afterwards belongs to this one.
    m_checkErrorText.clear();
    m_notices.clear();

    // 1, 2
    if (m_inst->TrackCount() < 1)
        return Status::error(QStringLiteral("请确定班数!"));
    {
        // The problems are kept as a list in m_checkErrorText and also joined, one per line, in
        // the returned message.
        const TXMDataChecker checker(m_inst->TrackCount(), *m_table);
        if (!checker.Ok()) {
            m_checkErrorText = checker.ErrorText();
            return Status::error(QStringLiteral("请检查以下信息：\n") + m_checkErrorText.join(QLatin1Char('\n')));
        }
    }

    // 3
    for (int j = 0; j < m_inst->MSubjects()->Count(); ++j) {
        // Only subjects with a column in the table are tested; a negative index means there is
        // none.
        if (m_table->mSubjectColumn(j) >= 0 && m_table->MSubjecs().at(std::size_t(j)).ValidCount == 0)
            return Status::error(
                QStringLiteral("分值列“%1”中没有一个分数，请补上分数或把它改为备注")
                    .arg(m_inst->MSubjects()->at(j)->Name()));
    }
    TStudentFieldInfos &fields = *m_inst->StudentFieldInfos();
    TStudentFieldInfo *zkField = nullptr;
    TMSubject *autoZK = nullptr;
    // A total is made only if no field is one already, the option asks for it and there are at
    // least two subjects to add up.
    if (!fields.TryGet总分FieldInfo(zkField) && options.AutoZK && m_inst->MSubjects()->Count() >= 2) {
        TXKMSubjectCalcTerms terms;
        // The terms are collected before the total is created, so it does not become a term of
        // itself. Each subject enters with the factor 1.0.
        for (const auto &subject : *m_inst->MSubjects())
            terms.push_back({subject.get(), 1.0});
        autoZK = m_inst->MSubjects()->NewItem(QStringLiteral("总分"), terms);
        zkField = fields.InsertItem(fields.Get最前MSubject的位置(), sfkMSubjectXK, autoZK);
    }
    // Without a total both are set to null, and the step for the total's segments is passed over.
    m_inst->Set_总分FieldInfo(zkField);
    m_inst->Set_总分MSubject(zkField ? zkField->LinkedObjectAsMSubject() : nullptr);

    // Takes back the total after a failure. If it stayed, the next attempt would find it as an
    // existing total field. A total that came from the sheet keeps its field and subject, as
    // autoZK is null then.
    auto undoTotal = [&] {
        m_inst->Set_总分FieldInfo(nullptr);
        m_inst->Set_总分MSubject(nullptr);
        if (autoZK) {
            fields.RemoveItem(zkField);
            m_inst->MSubjects()->RemoveItem(autoZK);
        }
    };

    // 4
    Status made;
    try {
        made = m_inst->NewStudents(*m_table);
    } catch (...) {
        undoTotal();
        // The exception is passed on once the task is back in its earlier state; only a Status is
        // meant for the user.
        throw;
    }
    if (!made) {
        undoTotal();
        return made;
    }

    // 5
    if (TMSubject *total = m_inst->_总分MSubject()) {
        const EngineSettings &settings = m_inst->Settings();
        for (TMextremeKind kind : kMextremeSides) {
            // The high and the low side each have a setting of their own, so one may be generated
            // without the other.
            if (!(kind == meH ? settings.AutoGenHMexparas : settings.AutoGenLMexparas))
                continue;
            TMextremeSide *side = total->MextremeSide(kind);
            if (side->NOA() == 0)
                continue;
            // Generation depends on a function supplied from outside. Without one the creation
            // still succeeds, and a notice names the side left empty.
            if (!m_generator) {
                m_notices << QStringLiteral("%1的%2分段未自动生成").arg(total->Name(), QString(MextremeKindToCHChar(kind)));
                continue;
            }
            for (const TMexparaInfo &info : m_generator(*side))
                side->Mexparas()->Add(info);
        }
    }

    // 6
    addColumnGroups();

    // 7
    m_homonymSanCount = 0;
    if (options.HomonymSans && m_inst->XingmingYinEnabled()) {
        // Students with unreadable names are left out and reported. If the call as a whole fails,
        // the count stays 0 and the task is still created.
        auto groups = applyHomonymSans(*m_inst, m_hanDict);
        if (groups) {
            m_homonymSanCount = int(groups->added.size());
            for (const HWCheckRejection &r : groups->leftOut)
                m_notices << QStringLiteral("第%1名 %2 的读音无法识别，未参与同名同音检查").arg(r.studentIndex + 1).arg(r.name);
        }
    }
    // From here on setCellText, clearData and another createTask throw, since the students have
    // been made from the table.
    m_created = true;
    return Status::ok();
}

} // namespace fb
