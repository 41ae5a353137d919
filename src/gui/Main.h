// Unit Main: the main window class TForm1, built from its window
// description (MainWindowDescription.cpp), the Open and Save As commands,
// ParseArchive and FillChunkList. The chunk commands are in Block.cpp, the
// payload commands in Datainblock.cpp. Every command works through the
// archive model in src/archive and turns its results into log lines, grid
// cells and progress. The window names toolkit types only.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "EditHistory.h"
#include "archive_state.h"
#include "progress.h"
#include "result.h"
#include "toolkit/Button.h"
#include "toolkit/FileDialog.h"
#include "toolkit/FindBox.h"
#include "toolkit/Form.h"
#include "toolkit/GroupBox.h"
#include "toolkit/Keys.h"
#include "toolkit/Label.h"
#include "toolkit/Memo.h"
#include "toolkit/PopupMenu.h"
#include "toolkit/ProgressBar.h"
#include "toolkit/StringGrid.h"
#include "toolkit/TempFolder.h"

namespace gui {
struct FileReplacement;
}

class TForm1 : public TForm {
 public:
  // Component fields, in the order the window declares them. The window owns them.
  TButton* OpenButton = nullptr;
  TStringGrid* Tabela = nullptr;
  TOpenDialog* OpenFileDialog = nullptr;
  TMemo* Info = nullptr;
  TButton* SaveButton = nullptr;
  TSaveDialog* SaveFileDialog = nullptr;
  TProgressBar* ProgressBar1 = nullptr;
  TButton* LoadDataButton = nullptr;
  TButton* SaveDataButton = nullptr;
  TGroupBox* GroupDataInBlock = nullptr;
  TButton* EditDataButton = nullptr;
  TGroupBox* GroupBlock = nullptr;
  TGroupBox* GroupAsr = nullptr;
  TButton* BlockToFile = nullptr;
  TButton* BlockFromFile = nullptr;
  TOpenDialog* BlockFromFileDialog = nullptr;
  TOpenDialog* LoadDataDialog = nullptr;
  TButton* AllBlocksToFile = nullptr;
  TLabel* Label1 = nullptr;

  // Handlers, in the order the window declares them.
  void OpenButtonClick(TObject* Sender);
  void FormClose(TObject* Sender, TCloseAction& Action);
  void SaveButtonClick(TObject* Sender);
  void FormCreate(TObject* Sender);
  void LoadDataButtonClick(TObject* Sender);
  void SaveDataButtonClick(TObject* Sender);
  void BlockToFileClick(TObject* Sender);
  void BlockFromFileClick(TObject* Sender);
  void AllBlocksToFileClick(TObject* Sender);
  // Not in the original window description: Edit opens a preview (EditData.cpp).
  void EditDataButtonClick(TObject* Sender);

  // Unsaved work (Editing.cpp): the question before changes are lost, and
  // undo and redo of imports.
  void FormCloseQuery(TObject* Sender, bool& CanClose);
  void UndoImport();
  void RedoImport();

  // Opens `FileName` as Open does once that file is chosen: the command
  // line and a dropped archive (Desktop.cpp).
  void OpenFile(const std::string& FileName);
  void FormDropFile(TObject* Sender, const std::string& FileName, TPoint MousePos);
  std::string TabelaDragFile(TObject* Sender, int Row);

  // The keyboard, the row menu and finding rows (Navigation.cpp).
  void TabelaKeyDown(TObject* Sender, toolkit::Key& key, toolkit::TShiftState Shift);
  void TabelaDblClick(TObject* Sender);
  void TabelaContextPopup(TObject* Sender, TPoint MousePos);
  int TabelaFindItem(TObject* Sender, const std::string& Text, int StartRow);
  // Every entry of the row menu, in one place.
  std::vector<TMenuItem> RowMenuItems(int Row);
  void ShowFindBox();
  void FindNext(bool Backwards);

  // The row menu's Unpack to Folder and Pack from Folder (Bundle.cpp).
  void UnpackToFolder();
  void PackFromFolder();

  // Import Chunk and Load from File on chunk `index`, from `path` or, when
  // none is given, from the file their dialog asks for (Block.cpp,
  // Datainblock.cpp).
  void LoadChunk(std::int32_t index, const std::optional<std::string>& path);
  void LoadPayload(std::int32_t index, const std::optional<std::string>& path);

  // Replace from Image on chunk `index` (Datainblock.cpp): a picture the user
  // picks, re-encoded in the layout of the chunk's texture. Nothing when the
  // dialog was cancelled; else ok once the texture is replaced, or the
  // refusal it logged.
  std::optional<asrkit::Status> ReplaceFromImage(std::int32_t index);
  // Whether chunk `index` holds a texture Replace from Image can replace.
  bool CanReplaceFromImage(std::int32_t index) const;
  // Replace from Sound on chunk `index` (Datainblock.cpp): a WAV or Ogg
  // Vorbis file the user picks, re-encoded in the layout of the chunk's
  // sound; it answers as ReplaceFromImage does.
  std::optional<asrkit::Status> ReplaceFromSound(std::int32_t index);
  // Whether chunk `index` holds a sound Replace from Sound can replace.
  bool CanReplaceFromSound(std::int32_t index) const;
  // Changes whenever another table takes the place of the one shown, so that
  // a window holding a chunk's number can tell that chunk is gone.
  std::uint64_t TableId() const { return tableId_; }

  // Made by the find and menu code, not by the window description.
  TFindBox* FindBox = nullptr;
  TPopupMenu* RowMenu = nullptr;

  // An archive Open has read and parsed from `path` takes the place of the
  // one shown: the title names it, the edits of the table it replaces can no
  // longer be undone, and the list and the command buttons show it.
  void ShowArchive(asrkit::ArchiveState opened, const std::string& path);

  // Builds every component of the window description, binds the handlers
  // to their events, then runs FormCreate (OnCreate).
  explicit TForm1(TComponent* Owner);
  ~TForm1() override;

  // The one process-wide archive state; the window owns it.
  asrkit::ArchiveState State;

 private:
  // Save As's steps; true when the archive was written.
  bool SaveAs();
  // Open's steps once a file has been chosen.
  void OpenChosenFile();
  // Asks whether to save unsaved changes first; false when they are to stay.
  bool CanLoseChanges();
  // The title: the archive's path, with a "*" before it while changes are unsaved.
  void UpdateCaption();
  // Chunk numbers of six or seven digits need a wider number column: for
  // `count` chunks it takes room from the name column, for fewer it has the
  // description's widths.
  void FitNumberColumn(std::int32_t count);
  void ForgetEdits();
  void RecordImport(gui::ImportKind kind, std::int32_t index, const std::string& path,
                    gui::ChunkEntry before);
  // Replace from Image's and Replace from Sound's steps, the file dialog
  // opening at `lastFile` and remembering the file chosen there.
  std::optional<asrkit::Status> ReplaceFromFile(std::int32_t index, const gui::FileReplacement& how,
                                                std::string& lastFile);
  void BindKeys();

  std::string archivePath_;
  std::string bundleFolder_;  // the folder last unpacked to or packed from
  std::string imageFile_;     // the picture last chosen for Replace from Image
  std::string soundFile_;     // the sound last chosen for Replace from Sound
  std::uint64_t tableId_ = 0;
  gui::EditHistory history_;
  std::unique_ptr<toolkit::TTempFolder> dragFolder_;
  int drags_ = 0;
};

// The one TForm1 of the process; the application object fills it in.
extern TForm1* Form1;

// The second half of Open, on the file read into `opened`: header, walk and
// table, then the window shows it. False when the archive is refused: the
// reason is logged and the window is as it was.
bool ParseArchive(TForm1* form, asrkit::ArchiveState& opened);
// Writes the chunk table into grid rows 1..ChunkCount.
void FillChunkList(TForm1* form);

// Appends one log line, given as 8-bit text, to Info.
void AddLogLine(TForm1* form, std::string_view line);

// The model's progress reports, shown on ProgressBar1.
class FormProgress : public asrkit::ProgressSink {
 public:
  explicit FormProgress(TForm1* form) : form_(form) {}
  void SetMax(std::int32_t max) override { form_->ProgressBar1->SetMax(max); }
  void SetPosition(std::int32_t position) override { form_->ProgressBar1->SetPosition(position); }

 private:
  TForm1* form_;
};
