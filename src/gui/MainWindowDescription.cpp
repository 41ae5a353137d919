// The window description of TForm1: the window's own settings, then every
// control in the order of the description with its parent, left and top
// (in the parent's client area), width and height, text, tab order within
// the parent, enabled state and click handler; then the grid's and the log
// pane's settings, the four file dialogs with their filters, and the
// handlers of the window's events.
#include "MainWindowDescription.h"

namespace {

using Control = toolkit::TControlDescription<TForm1>;
using Dialog = toolkit::TDialogDescription<TForm1>;
using Grid = toolkit::TGridDescription<TForm1>;
using Memo = toolkit::TMemoDescription<TForm1>;
using F = TForm1;

constexpr bool kOn = true;
constexpr bool kOff = false;
constexpr int kNoTab = toolkit::kNoTabOrder;

// clang-format off
const Control kControls[] = {
  // field               name                parent              left top  width height text             tab     enabled OnClick
  {&F::Label1,           "Label1",           "",                 336, 256,  31,  13,  "Label1",         kNoTab, kOn,    nullptr},
  {&F::Info,             "Info",             "",                 167, 432, 547,  62,  "",               0,      kOn,    nullptr},
  {&F::ProgressBar1,     "ProgressBar1",     "",                 167, 416, 547,  10,  "",               1,      kOn,    nullptr},
  {&F::Tabela,           "Tabela",           "",                 167,   8, 547, 402,  "",               2,      kOn,    nullptr},
  {&F::GroupDataInBlock, "GroupDataInBlock", "",                   8, 294, 145, 139,  "MATERIALS",      3,      kOn,    nullptr},
  {&F::SaveDataButton,   "SaveDataButton",   "GroupDataInBlock",  16, 102, 116,  25,  "Save to File",   0,      kOff,   &F::SaveDataButtonClick},
  {&F::LoadDataButton,   "LoadDataButton",   "GroupDataInBlock",  16,  24, 116,  25,  "Load from File", 1,      kOff,   &F::LoadDataButtonClick},
  {&F::EditDataButton,   "EditDataButton",   "GroupDataInBlock",  16,  63, 116,  25,  "Edit ",          2,      kOff,   &F::EditDataButtonClick},
  {&F::GroupBlock,       "GroupBlock",       "",                   8, 134, 145, 146,  "CHUNK",          4,      kOn,    nullptr},
  {&F::BlockToFile,      "BlockToFile",      "GroupBlock",        15,  64, 116,  25,  "Export Chunk",   0,      kOff,   &F::BlockToFileClick},
  {&F::BlockFromFile,    "BlockFromFile",    "GroupBlock",        15,  24, 116,  25,  "Import Chunk",   1,      kOff,   &F::BlockFromFileClick},
  {&F::AllBlocksToFile,  "AllBlocksToFile",  "GroupBlock",        16, 104, 115,  25,  "Export All",     2,      kOff,   &F::AllBlocksToFileClick},
  {&F::GroupAsr,         "GroupAsr",         "",                   8,   8, 145, 105,  "FILE",           5,      kOn,    nullptr},
  {&F::OpenButton,       "OpenButton",       "GroupAsr",          15,  32, 116,  25,  "Open",           0,      kOn,    &F::OpenButtonClick},
  {&F::SaveButton,       "SaveButton",       "GroupAsr",          15,  63, 117,  25,  "Save As",        1,      kOff,   &F::SaveButtonClick},
};
// clang-format on

const Memo kMemos[] = {{&F::Info, toolkit::ssVertical}};

constexpr int kColWidths[] = {34, 29, 46, 362, 51, 18};

const Grid kGrids[] = {{&F::Tabela, 6, 2, 16, kColWidths, &F::TabelaDblClick, &F::TabelaKeyDown,
                        &F::TabelaContextPopup, &F::TabelaFindItem, &F::TabelaDragFile}};

// The filter texts as stored: description|patterns pairs, with the
// descriptions' padding kept because the dialog shows them verbatim. The save
// dialog's entries choose the form an archive is written in (see
// SaveFilterCompression); the first, selected as the dialog opens, keeps the
// form the archive is in.
const Dialog kDialogs[] = {
    {&F::OpenFileDialog, "OpenFileDialog",
     "*.asr,*.pc        |*.asr;*.pc;*.ent;*.prf;*.ext;*.ept|All files (*.*)|*.*"},
    {&F::SaveFileDialog, "SaveFileDialog",
     "Asura File        |*.asr;*.pc;*.ent;*.prf;*.ext;*.ept|"
     "Asura File, uncompressed|*.asr;*.pc;*.ent;*.prf;*.ext;*.ept|"
     "Asura File, AsuraZlb|*.asr;*.pc;*.ent;*.prf;*.ext;*.ept|"
     "Asura File, AsuraZbb|*.asr;*.pc;*.ent;*.prf;*.ext;*.ept|"
     "All Files (*.*)|*.*"},
    {&F::BlockFromFileDialog, "BlockFromFileDialog", "*.bin     |*.bin|All Files (*.*)|*.*"},
    {&F::LoadDataDialog, "LoadDataDialog", ""},
};

const toolkit::TFormDescription<TForm1> kForm{
    .Caption = "asrkit",
    .ClientWidth = 722,
    .ClientHeight = 502,
    .BorderStyle = toolkit::TBorderStyle::bsSingle,
    .BorderIcons = {.biSystemMenu = true, .biMinimize = true, .biMaximize = false},
    .Font = {"Tahoma", 8},
    .AcceptFiles = true,
    .Controls = kControls,
    .Memos = kMemos,
    .Grids = kGrids,
    .Dialogs = kDialogs,
    .OnCreate = &F::FormCreate,
    .OnClose = &F::FormClose,
    .OnCloseQuery = &F::FormCloseQuery,
    .OnDropFile = &F::FormDropFile,
};

}  // namespace

const toolkit::TFormDescription<TForm1>& MainWindowDescription() { return kForm; }

asrkit::Compression SaveFilterCompression(int FilterIndex) {
  switch (FilterIndex) {
    case 2:
      return asrkit::Compression::kNone;
    case 3:
      return asrkit::Compression::kZlb;
    case 4:
      return asrkit::Compression::kZbb;
    default:  // the first entry, and All Files
      return asrkit::Compression::kKeep;
  }
}
