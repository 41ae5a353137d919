// A file dragged out of the window with OLE's drag and drop: the data is
// the file's name as the shell takes it (CF_HDROP), and only a copy is offered.

#include <cstring>

#include "toolkit/Backend.h"
#include "toolkit/win32/Win32Control.h"
#include "toolkit/win32/Win32Form.h"

namespace toolkit {

namespace {

// The one file, as a DROPFILES block in global memory.
HGLOBAL FileList(const std::wstring& path) {
  // The block is a DROPFILES header, then the path's characters, then two nulls: one ends the name
  // and the second ends the list. A 10-character path needs sizeof(DROPFILES) + 12 * 2 bytes.
  // GMEM_ZEROINIT writes both nulls, so the memcpy below copies only the characters.
  const std::size_t bytes = sizeof(DROPFILES) + (path.size() + 2) * sizeof(wchar_t);
  const HGLOBAL memory = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, bytes);
  if (memory == nullptr) return nullptr;
  auto* files = static_cast<DROPFILES*>(::GlobalLock(memory));
  // pFiles is the offset from the block's start to the first name, which sits right after the
  // header; fWide marks the names as UTF-16.
  files->pFiles = sizeof(DROPFILES);
  files->fWide = TRUE;
  std::memcpy(reinterpret_cast<char*>(files) + sizeof(DROPFILES), path.c_str(),
              path.size() * sizeof(wchar_t));
  ::GlobalUnlock(memory);
  return memory;
}

// An IDataObject with one format, CF_HDROP in global memory. Each GetData builds a fresh block
// from path_, and every other request is refused or not implemented.
class FileData : public IDataObject {
 public:
  explicit FileData(std::wstring path) : path_(std::move(path)) {}

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
    if (iid == IID_IUnknown || iid == IID_IDataObject) {
      *object = static_cast<IDataObject*>(this);
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
  ULONG STDMETHODCALLTYPE Release() override {
    const ULONG left = --references_;
    if (left == 0) delete this;  // COM's own lifetime: the last Release ends it
    return left;
  }

  // pUnkForRelease is null, so the caller owns and frees the new block. A format that is refused
  // leaves medium untouched.
  HRESULT STDMETHODCALLTYPE GetData(FORMATETC* format, STGMEDIUM* medium) override {
    if (QueryGetData(format) != S_OK) return DV_E_FORMATETC;
    medium->tymed = TYMED_HGLOBAL;
    medium->hGlobal = FileList(path_);
    medium->pUnkForRelease = nullptr;
    return medium->hGlobal != nullptr ? S_OK : E_OUTOFMEMORY;
  }
  HRESULT STDMETHODCALLTYPE GetDataHere(FORMATETC* /*format*/, STGMEDIUM* /*medium*/) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE QueryGetData(FORMATETC* format) override {
    return format->cfFormat == CF_HDROP && (format->tymed & TYMED_HGLOBAL) != 0 &&
                   format->dwAspect == DVASPECT_CONTENT
               ? S_OK
               : DV_E_FORMATETC;
  }
  HRESULT STDMETHODCALLTYPE GetCanonicalFormatEtc(FORMATETC* /*in*/, FORMATETC* out) override {
    // The format as asked is used unchanged, so no target device is reported with E_NOTIMPL.
    out->ptd = nullptr;
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE SetData(FORMATETC* /*format*/, STGMEDIUM* /*medium*/,
                                    BOOL /*release*/) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE EnumFormatEtc(DWORD direction, IEnumFORMATETC** formats) override {
    if (direction != DATADIR_GET) return E_NOTIMPL;
    // The list has the same single entry that QueryGetData accepts; lindex -1 asks for all the
    // data.
    FORMATETC format{CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    return ::SHCreateStdEnumFmtEtc(1, &format, formats);
  }
  HRESULT STDMETHODCALLTYPE DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override {
    return OLE_E_ADVISENOTSUPPORTED;
  }
  HRESULT STDMETHODCALLTYPE DUnadvise(DWORD) override { return OLE_E_ADVISENOTSUPPORTED; }
  HRESULT STDMETHODCALLTYPE EnumDAdvise(IEnumSTATDATA**) override {
    return OLE_E_ADVISENOTSUPPORTED;
  }

 private:
  // Private, so the object can only end through Release; it must therefore be created with new.
  virtual ~FileData() = default;
  std::wstring path_;
  // Starts at 1 for the reference held by whoever called new, so no AddRef is needed after
  // construction.
  ULONG references_ = 1;
};

class DragSource : public IDropSource {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
    if (iid == IID_IUnknown || iid == IID_IDropSource) {
      *object = static_cast<IDropSource*>(this);
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  // Lives on the stack for the one drag.
  ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
  ULONG STDMETHODCALLTYPE Release() override { return 1; }

  // Escape cancels the drag, releasing the left button drops, and anything else keeps it going.
  HRESULT STDMETHODCALLTYPE QueryContinueDrag(BOOL escape, DWORD keys) override {
    if (escape) return DRAGDROP_S_CANCEL;
    if ((keys & MK_LBUTTON) == 0) return DRAGDROP_S_DROP;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GiveFeedback(DWORD /*effect*/) override {
    return DRAGDROP_S_USEDEFAULTCURSORS;
  }
};

}  // namespace

// DoDragDrop runs its own modal loop and returns only once the drag is dropped or cancelled. The
// result is true only if a target took a copy.
bool backend::DragFile(TControl& /*source*/, const std::string& path) {
  auto* data = new FileData(win32::Widen(path));  // released below, or by the target after it
  DragSource source;
  DWORD effect = DROPEFFECT_NONE;
  const HRESULT result = ::DoDragDrop(data, &source, DROPEFFECT_COPY, &effect);
  // Gives up the reference from new; a target that still holds references keeps the object alive
  // until its last Release.
  data->Release();
  // A drop alone is not enough, because a target can accept the drop and still report
  // DROPEFFECT_NONE.
  return result == DRAGDROP_S_DROP && (effect & DROPEFFECT_COPY) != 0;
}

}  // namespace toolkit
