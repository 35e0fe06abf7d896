// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/qt_outside.h"

#include <QApplication>
#include <QCheckBox>
#include <QCompleter>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QStandardPaths>
#include <QStringList>
#include <QTreeView>
#include <QWindow>

#include "app/texts.h"
#include "platform/translation.h"
#include "shell/Geo.h"
#include "shell/Geo1.h"
#include "shell/exercise_dialog.h"
#include "shell/first_frame.h"
#include "shell/solution_dialog.h"

namespace terravel {
namespace {

void ShowBox(QWidget& owner, QMessageBox::Icon icon, const QString& caption,
             const std::string& text) {
  QMessageBox box(icon, caption, QString::fromStdString(text), QMessageBox::Ok, &owner);
  box.exec();
}

// The sizes and dates of the files in French whatever the system's language, as the dialog's
// own texts are: Qt's file model writes them in the system's.
class FrenchDetails : public QIdentityProxyModel {
 public:
  using QIdentityProxyModel::QIdentityProxyModel;

  QVariant data(const QModelIndex& index, int role) const override {
    auto* files = qobject_cast<QFileSystemModel*>(sourceModel());
    if (role != Qt::DisplayRole || files == nullptr ||
        (index.column() != 1 && index.column() != 3)) {
      return QIdentityProxyModel::data(index, role);
    }
    const QModelIndex source = mapToSource(index);
    if (files->isDir(source)) return QIdentityProxyModel::data(index, role);
    const QLocale french(QLocale::French, QLocale::France);
    if (index.column() == 1) return french.formattedDataSize(files->size(source));
    return french.toString(files->lastModified(source), QLocale::ShortFormat);
  }
};

// "Image|*.bmp" as Qt writes a filter: "Image (*.bmp)"; pairs of description and pattern
// follow one another.
QStringList NameFilters(const char* filter) {
  const QStringList parts = QString::fromUtf8(filter).split('|');
  QStringList filters;
  for (int i = 0; i + 1 < parts.size(); i += 2) filters << parts[i] + " (" + parts[i + 1] + ")";
  return filters;
}

std::unique_ptr<QFileDialog> MakeFileDialog(const FileDialogSetup& setup, QWidget& owner) {
  auto dialog = std::make_unique<QFileDialog>(&owner, QString::fromUtf8(Tr(setup.title)));
  // Qt's own dialog, so that the default extension and the question before replacing a file
  // behave alike on every desktop.
  dialog->setOption(QFileDialog::DontUseNativeDialog);
  dialog->setAcceptMode(setup.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog->setFileMode(setup.save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  dialog->setNameFilters(NameFilters(Tr(setup.filter)));
  dialog->setDefaultSuffix(QString::fromUtf8(setup.default_extension));
  dialog->setProxyModel(new FrenchDetails(dialog.get()));
  // Room for the name, and for the size, type and date read whole, within the screen.
  QSize size(760, 460);
  if (const QScreen* screen = owner.screen()) size = size.boundedTo(screen->availableSize());
  dialog->resize(size);
  if (auto* details = dialog->findChild<QTreeView*>("treeView")) {
    QHeaderView* header = details->header();
    header->setStretchLastSection(false);
    header->setSectionResizeMode(0, QHeaderView::Stretch);
    for (int column = 1; column < header->count(); ++column) {
      header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    }
  }
  return dialog;
}

// The user's documents folder, else the home folder.
QString DocumentsFolder() {
  const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  if (!documents.isEmpty() && QFileInfo(documents).isDir()) return documents;
  return QDir::homePath();
}

}  // namespace

QtOutside::QtOutside(TGEOLOGIE& owner, std::function<bool()> dialogue_mode,
                     std::filesystem::path folder)
    : owner_(owner), dialogue_mode_(std::move(dialogue_mode)), sound_(std::move(folder)) {
  // The busy cursor's picture is read from the cursor theme the first time a window shows it,
  // a few milliseconds that the first command would wait for. Shown once on a window that is
  // never mapped, after the first frame, it is kept by the platform for the run.
  AfterFirstFrame(owner_, [] {
    QWindow window;
    window.create();
    window.setCursor(Qt::WaitCursor);
  });
}

QtOutside::~QtOutside() {
  NormalCursor();
}

void QtOutside::BusyCursor() {
  if (busy_) return;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  busy_ = true;
}

void QtOutside::NormalCursor() {
  if (!busy_) return;
  QApplication::restoreOverrideCursor();
  busy_ = false;
}

void QtOutside::StopSound() {
  sound_.Close();
}

void QtOutside::PlayWave(const std::string& name) {
  sound_.PlayWave(name);
}

bool QtOutside::DialogueMode() {
  return dialogue_mode_();
}

int QtOutside::DemandeAmplitude() {
  return options_->DemandeAmplitude();
}

int QtOutside::DemandePosition() {
  return options_->DemandePosition();
}

bool QtOutside::AvecAureole() {
  return options_->AureoleBox->isChecked();
}

int QtOutside::DemandePlaceFilon() {
  return options_->DemandePlaceFilon();
}

bool QtOutside::FilonLarge() {
  return options_->LargeBox->isChecked();
}

void QtOutside::ErrorBox(const std::string& text) {
  ShowBox(owner_, QMessageBox::Critical, Tr("Erreur"), text);
}

void QtOutside::InformationBox(const std::string& text) {
  ShowBox(owner_, QMessageBox::Information, Tr("Information"), text);
}

void QtOutside::PlainBox(const std::string& text) {
  ShowBox(owner_, QMessageBox::NoIcon,
          QFileInfo(QCoreApplication::applicationFilePath()).fileName(), text);
}

std::optional<FileChoice> QtOutside::ExecuteDialog(FileDialogId id) {
  const FileDialogSetup& setup = DialogSetup(id);
  FileDialog& slot = file_dialogs_[static_cast<std::size_t>(id)];
  if (!slot.dialog) {
    slot.dialog = MakeFileDialog(setup, owner_);
    slot.name = slot.dialog->findChild<QLineEdit*>("fileNameEdit");
    if (slot.name != nullptr) slot.completion = slot.name->completer();
    slot.last_name = QString::fromUtf8(setup.initial_name);
    // Not the current folder, the program's working folder with its data files: where the
    // last choice of the run was, else the user's documents.
    slot.dialog->setDirectory(last_folder_.isEmpty() ? DocumentsFolder() : last_folder_);
  }
  if (!slot.last_name.isEmpty()) slot.dialog->selectFile(slot.last_name);
  // Qt's completion of the name shows its list once the folder has been read, also when the
  // dialog has closed meanwhile: the list would stay over the window and swallow the next
  // click. It completes only while the dialog is open.
  if (slot.name != nullptr) slot.name->setCompleter(slot.completion);
  const int result = slot.dialog->exec();
  if (slot.name != nullptr) slot.name->setCompleter(nullptr);
  if (result != QDialog::Accepted) return std::nullopt;
  const QStringList chosen = slot.dialog->selectedFiles();
  if (chosen.isEmpty()) return std::nullopt;
  slot.last_name = chosen.first();
  last_folder_ = QFileInfo(slot.last_name).absolutePath();

  FileChoice choice;
  choice.name = QFile::encodeName(slot.last_name).toStdString();
  if (!setup.save)
    choice.extension_differs = ExtensionDiffers(choice.name, setup.default_extension);
  return choice;
}

void QtOutside::Terminate() {
  QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit,
                            Qt::QueuedConnection);
}

void QtOutside::ShowStateSoFar() {
  owner_.ShowStateSoFar();
}

std::optional<int> QtOutside::DemandeNiveau() {
  return owner_.NouvelExercice->DemandeNiveau();
}

bool QtOutside::Question(const std::string& caption, const std::string& text) {
  QMessageBox question(QMessageBox::Question, QString::fromStdString(caption),
                       QString::fromStdString(text), QMessageBox::NoButton, &owner_);
  QPushButton* yes = question.addButton(Text(TextId::kYes), QMessageBox::YesRole);
  question.setDefaultButton(question.addButton(Text(TextId::kNo), QMessageBox::NoRole));
  question.exec();
  return question.clickedButton() == yes;
}

void QtOutside::ShowSolution(const std::string& html) {
  SolutionDialog(html, &owner_).exec();
}

void QtOutside::ShowComparison() {
  owner_.ShowComparison();
}

void QtOutside::ShowHelp() {
  owner_.ShowHelp();
}

void QtOutside::LanguageChanged() {
  owner_.Retranslate();
}

void QtOutside::RetranslateOptions() {
  if (options_ != nullptr) options_->Retranslate();
}

void QtOutside::ShowAbout() {
  owner_.ShowAbout();
}

void QtOutside::CloseWindow() {
  owner_.close();
}

}  // namespace terravel
