/*
 * Runs a CKelvorFileDialog on a Qt file dialog. DoModal fills the Qt box from the dialog object's
 * title, entries, folder and name, lets that object decide what a type change or a click on the
 * check box means, and copies its state back to the widgets. The type index and file name are
 * written back only once a file is accepted, so after a cancel those two fields stand as the
 * callbacks left them.
 */
#include "app/qt_file_dialog.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>

#include "platform/file_system.h"

std::string CQtFileDialogView::ReplaceQuestion(const std::string& path) {
  if (kelvor::IsRegularFile(path) && !kelvor::IsWritableFile(path))
    return path + " already exists and is read-only: it is protected against changes.\n" +
           "Do you want to replace it all the same?";
  return path + " already exists.\nDo you want to replace it?";
}

bool CQtFileDialogView::DoModal(CKelvorFileDialog& dialog) {
  QFileDialog box(parent_, QString::fromStdString(dialog.m_title));
  // The desktop's own dialog cannot take the check box.
  box.setOption(QFileDialog::DontUseNativeDialog);
  box.setAcceptMode(dialog.IsOpenDialog() ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
  box.setFileMode(dialog.IsOpenDialog() ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
  QStringList filters;
  for (const auto& e : dialog.Entries()) filters << QString::fromStdString(e.text);
  box.setNameFilters(filters);
  // EntryAt may give null for an index without an entry; the box then keeps its own first choice.
  if (const auto* entry = dialog.EntryAt(dialog.m_nFilterIndex)) box.selectNameFilter(QString::fromStdString(entry->text));
  // A proposed name with a folder of its own shows that folder.
  if (!dialog.m_folder.empty()) box.setDirectory(QString::fromStdString(dialog.m_folder));
  if (!dialog.m_fileName.empty()) box.selectFile(QString::fromStdString(dialog.m_fileName));

  QCheckBox* embed = nullptr;
  if (!dialog.IsOpenDialog()) {
    embed = new QCheckBox(QStringLiteral("Embed TRANSYT results (for use in Kelvor Reader)"), &box);
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout())) grid->addWidget(embed, grid->rowCount(), 0, 1, -1);
    // OnInitDialog runs before the two flags are read, so the check box opens with whatever it has
    // set.
    dialog.OnInitDialog();
    embed->setChecked(dialog.m_bEmbedResults);
    embed->setEnabled(dialog.m_bEmbedEnabled);
    // clicked comes from the user alone, not from setChecked, so refreshing the box on a type
    // change does not call OnEmbedClicked.
    QObject::connect(embed, &QCheckBox::clicked, &box, [&dialog](bool checked) { dialog.OnEmbedClicked(checked); });
  }
  // Equal filter texts never occur in one list, so the text names the entry.
  QObject::connect(&box, &QFileDialog::filterSelected, &box, [&box, &dialog, embed, filters](const QString& text) {
    // Type indexes count from 1: the third filter has list position 2 and gives 3, and an unknown
    // text (-1) gives 0.
    const int index = static_cast<int>(filters.indexOf(text)) + 1;
    auto* nameEdit = box.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    const std::string current = nameEdit ? nameEdit->text().toStdString() : std::string();
    const std::string next = dialog.OnTypeChange(index, current);
    if (nameEdit && !dialog.IsOpenDialog()) nameEdit->setText(QString::fromStdString(next));
    if (embed) {
      embed->setChecked(dialog.m_bEmbedResults);
      embed->setEnabled(dialog.m_bEmbedEnabled);
    }
  });
  if (!dialog.IsOpenDialog()) box.setOption(QFileDialog::DontConfirmOverwrite);
  // Each No runs the same box again, with its folder, type and name kept; cancelling the box is
  // the way out without a file.
  for (;;) {
    if (box.exec() != QDialog::Accepted || box.selectedFiles().isEmpty()) return false;
    const QString chosen = box.selectedFiles().front();
    if (dialog.IsOpenDialog() || !QFileInfo::exists(chosen)) break;
    QMessageBox question(QMessageBox::Warning, QString::fromStdString(dialog.m_title),
                         QString::fromStdString(ReplaceQuestion(chosen.toStdString())),
                         QMessageBox::Yes | QMessageBox::No, &box);
    question.setDefaultButton(QMessageBox::No);
    question.setTextFormat(Qt::PlainText);
    if (question.exec() == QMessageBox::Yes) break;
  }
  dialog.m_nFilterIndex = static_cast<int>(filters.indexOf(box.selectedNameFilter())) + 1;
  dialog.m_fileName = box.selectedFiles().front().toStdString();
  return true;
}
