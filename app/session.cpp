// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/session.h"

#include <random>
#include <utility>

#include "app/error_report.h"
#include "app/texts.h"
#include "files/event_list.h"
#include "files/picture_files.h"
#include "platform/translation.h"
#include "section/compression.h"
#include "section/distension.h"
#include "section/dyke.h"
#include "section/granite.h"
#include "section/labels.h"
#include "section/reverse_fault.h"
#include "section/sedimentation.h"
#include "section/tilt.h"

namespace terravel {
namespace {

// The front end's outside world, which shows the window as the command has left it so far
// before every box: a box holds the user, and what it speaks of stays in sight behind it.
class StateBeforeBoxes final : public WindowOutside {
 public:
  explicit StateBeforeBoxes(WindowOutside& front) : front_(front) {}

  void BusyCursor() override { front_.BusyCursor(); }
  void NormalCursor() override { front_.NormalCursor(); }
  void StopSound() override { front_.StopSound(); }
  void PlayWave(const std::string& name) override { front_.PlayWave(name); }
  bool DialogueMode() override { return front_.DialogueMode(); }
  int DemandeAmplitude() override { return front_.DemandeAmplitude(); }
  int DemandePosition() override { return front_.DemandePosition(); }
  bool AvecAureole() override { return front_.AvecAureole(); }
  int DemandePlaceFilon() override { return front_.DemandePlaceFilon(); }
  bool FilonLarge() override { return front_.FilonLarge(); }
  void ErrorBox(const std::string& text) override {
    front_.ShowStateSoFar();
    front_.ErrorBox(text);
  }
  void InformationBox(const std::string& text) override {
    front_.ShowStateSoFar();
    front_.InformationBox(text);
  }
  void PlainBox(const std::string& text) override {
    front_.ShowStateSoFar();
    front_.PlainBox(text);
  }
  std::optional<FileChoice> ExecuteDialog(FileDialogId id) override {
    return front_.ExecuteDialog(id);
  }
  void Terminate() override { front_.Terminate(); }
  void ShowStateSoFar() override { front_.ShowStateSoFar(); }
  std::optional<int> DemandeNiveau() override { return front_.DemandeNiveau(); }
  void ExerciseDrawn(const Exercise& exercise, const std::string& message) override {
    front_.ShowStateSoFar();
    front_.ExerciseDrawn(exercise, message);
  }
  bool Question(const std::string& caption, const std::string& text) override {
    front_.ShowStateSoFar();
    return front_.Question(caption, text);
  }
  void ShowSolution(const std::string& html) override { front_.ShowSolution(html); }
  void ShowComparison() override { front_.ShowComparison(); }
  void ShowHelp() override { front_.ShowHelp(); }
  void LanguageChanged() override { front_.LanguageChanged(); }
  void ShowAbout() override { front_.ShowAbout(); }
  void CloseWindow() override { front_.CloseWindow(); }

 private:
  WindowOutside& front_;
};

using Handler = void (*)(Section&, Outside&);

// The event and file commands, which the section and its files define.
Handler SectionHandler(CommandId id) {
  switch (id) {
    case CommandId::kSedim:
      return SedimClick;
    case CommandId::kPlissa:
      return PlissaClick;
    case CommandId::kCasse:
      return CasseClick;
    case CommandId::kNivele:
      return NiveleClick;
    case CommandId::kGranite:
      return GraniteClick;
    case CommandId::kFailleInverse1:
      return FailleInverseClick;
    case CommandId::kBasculement1:
      return BasculementClick;
    case CommandId::kFilon:
      return FilonClick;
    case CommandId::kAnnuler:
      return AnnulerClick;
    case CommandId::kEfface:
      return EffaceClick;
    case CommandId::kExporterImage1:
      return ExporterImage1Click;
    default:
      return nullptr;
  }
}

// The commands after which the comparison, while open, is made again.
bool ChangesWhatIsCompared(CommandId id) {
  switch (id) {
    case CommandId::kQuitter1:
    case CommandId::kStandard1:
    case CommandId::kDialogue1:
    case CommandId::kCompareraumodle1:
    case CommandId::kAide1:
    case CommandId::kApropos1:
      return false;
    default:
      return true;
  }
}

}  // namespace

Session::Session(std::filesystem::path folder) : section_(std::move(folder)) {}

void Session::Start(WindowOutside& outside) {
  StateBeforeBoxes boxes(outside);
  Guarded(boxes, [&] { section_.Debut(boxes); });
  saved_history_ = section_.history;
}

void Session::ChargerListe(const std::filesystem::path& name, WindowOutside& outside) {
  StateBeforeBoxes boxes(outside);
  LeaveStep();
  Guarded(boxes, [&] { terravel::ChargerListe(section_, boxes, name); });
  saved_history_ = section_.history;
}

void Session::Run(CommandId id, WindowOutside& outside) {
  if (!Enabled(id)) return;
  StateBeforeBoxes boxes(outside);
  Guarded(boxes, [&] { Dispatch(id, boxes); });
  if (comparison_open_ && ChangesWhatIsCompared(id)) Guarded(boxes, [this] { Compare(); });
}

bool Session::Enabled(CommandId id) const {
  switch (id) {
    case CommandId::kAnnuler:
      return section_.annuler_enabled;
    case CommandId::kVoirlasolution1:
      return ModelExercise() != nullptr;
    default:
      return true;
  }
}

bool Session::Checked(CommandId id) const {
  switch (id) {
    case CommandId::kStandard1:
      return !dialogue_;
    case CommandId::kDialogue1:
      return dialogue_;
    default:
      return false;
  }
}

void Session::Dispatch(CommandId id, WindowOutside& outside) {
  if (const Handler handler = SectionHandler(id)) {
    // A command of the section brings the current section back in the picture first.
    LeaveStep();
    handler(section_, outside);
    if (id == CommandId::kEfface) {
      exercise_over_ = true;
      saved_history_ = section_.history;
    }
    return;
  }
  switch (id) {
    case CommandId::kCharger1:
      LeaveStep();
      // What a file holds, or the reset.
      if (Charger1Click(section_, outside)) saved_history_ = section_.history;
      return;
    case CommandId::kImportermodle1: {
      LeaveStep();
      const Bitmap model = section_.Modele;
      Importermodle1Click(section_, outside);
      // Another model ends the exercise; a cancelled or failed import leaves it.
      if (section_.Modele != model) {
        ++model_changes_;
        exercise_over_ = true;
      }
      return;
    }
    case CommandId::kSauver1:
      if (Sauver1Click(section_, outside)) saved_history_ = section_.history;
      return;
    case CommandId::kQuitter1:
      outside.CloseWindow();
      return;
    case CommandId::kStandard1:
      dialogue_ = false;
      return;
    case CommandId::kDialogue1:
      dialogue_ = true;
      return;
    case CommandId::kLangue1:
      // The other of the two languages, for the rest of the run.
      SetLanguage(CurrentLanguage() == Language::kFrench ? Language::kEnglish : Language::kFrench);
      outside.LanguageChanged();
      return;
    case CommandId::kNouvelexercice1:
      NouvelExercice(outside);
      return;
    case CommandId::kCompareraumodle1:
      // Open only once there is something to show.
      Compare();
      comparison_open_ = true;
      outside.ShowComparison();
      return;
    case CommandId::kVoirlasolution1:
      VoirLaSolution(outside);
      return;
    case CommandId::kAide1:
      outside.ShowHelp();
      return;
    case CommandId::kApropos1:
      outside.ShowAbout();
      return;
    default:
      return;
  }
}

// An exercise numbered so that a pupil can tell it: the same number gives the same exercise in
// `terravel-lot exercice --graine`.
void Session::NouvelExercice(WindowOutside& outside) {
  // The pupil's events are thrown away only when they are in a file, or when the pupil says so.
  if (Unsaved() && !outside.Question(Text(TextId::kDiscardTitle), Text(TextId::kDiscardQuestion))) {
    return;
  }
  const std::optional<int> niveau = outside.DemandeNiveau();
  if (!niveau || *niveau < 0 || static_cast<std::size_t>(*niveau) >= std::size(kLevels)) return;
  // A number of five digits at most, easy to read out.
  std::random_device device;
  const std::uint32_t seed = std::uniform_int_distribution<std::uint32_t>(1, 99999)(device);
  DrawNewExercise(kLevels[*niveau], seed, outside);
}

void Session::NewExercise(Level level, std::uint32_t seed, WindowOutside& outside) {
  StateBeforeBoxes boxes(outside);
  Guarded(boxes, [&] { DrawNewExercise(level, seed, boxes); });
  if (comparison_open_) Guarded(boxes, [this] { Compare(); });
}

void Session::Resume(const std::vector<std::string>& history,
                     const std::optional<ExerciseLink>& exercise, WindowOutside& outside) {
  StateBeforeBoxes boxes(outside);
  LeaveStep();
  Guarded(boxes, [&] {
    if (exercise) SetExercise(exercise->level, exercise->seed, boxes);
    LoadAndReplay(section_, boxes, [&] { return history; });
  });
  saved_history_ = {kSedimentation};
}

void Session::DrawNewExercise(Level level, std::uint32_t seed, WindowOutside& outside) {
  const bool dialogue_before = dialogue_;
  SetExercise(level, seed, outside);
  outside.ExerciseDrawn(*exercise_, NewExerciseMessage(*exercise_, dialogue_before));
}

void Session::SetExercise(Level level, std::uint32_t seed, WindowOutside& outside) {
  LeaveStep();
  // What "Retour début" does, then the model, as "Importer modèle" would set it.
  EffaceClick(section_, outside);
  saved_history_ = section_.history;
  // The exercise before is over, even if no new one can be drawn.
  exercise_over_ = true;
  Exercise exercise = DrawExerciseFrom(section_, seed, level);
  section_.Modele = exercise.Model();
  ++model_changes_;
  exercise_ = std::move(exercise);
  exercise_over_ = false;
  // The options of a difficult or expert exercise's events are asked in the Dialogue mode only.
  if (WithOptions(level)) dialogue_ = true;
}

void Session::VoirLaSolution(WindowOutside& outside) {
  if (!outside.Question(Text(TextId::kSolutionQuestionTitle), Text(TextId::kSolutionQuestion))) {
    return;
  }
  const std::string solution = SolutionHtml(*exercise_);
  // Only the exercise ends: a step shown in the picture stays as it is.
  exercise_over_ = true;
  outside.ShowSolution(solution);
}

const Exercise* Session::ModelExercise() const {
  if (!exercise_ || exercise_over_ || section_.Modele != exercise_->Model()) return nullptr;
  return &*exercise_;
}

void Session::Compare() {
  attempt_.reset();
  if (section_.Modele.Empty()) return;
  attempt_ = CompareWithModel(section_, section_.Modele, ModelExercise());
}

void Session::ShowStep(std::size_t index, WindowOutside& outside) {
  if (index >= section_.history.size()) return;
  StateBeforeBoxes boxes(outside);
  Guarded(boxes, [&] {
    step_picture_ = PictureAfter(section_, index + 1);
    step_ = index;
  });
}

void Session::LeaveStep() {
  step_.reset();
  step_picture_ = Bitmap();
}

std::string Session::StepCaption() const {
  return step_ ? StepCaptionHtml(section_.history, *step_) : std::string();
}

}  // namespace terravel
