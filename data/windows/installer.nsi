; The Windows installer, asrkit-VERSION-setup.exe, built by scripts/package-windows:
;   makensis -DVERSION=0.2.0 -DVERSION_NUMBERS=0.2.0.0 -DFILES=<the zip's folder> -DOUTFILE=<exe>
;
; It installs for the current user without administrator rights, into
; %LOCALAPPDATA%\Programs\asrkit with its keys under HKCU; with /ALLUSERS, run
; as administrator, for every user, into Program Files with its keys under
; HKLM. /S installs silently, /D=FOLDER chooses the folder. The uninstaller
; takes away what the installer added and nothing else.

Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
; Per-user by default: no elevation prompt. /ALLUSERS asks for a process that
; is elevated already.
RequestExecutionLevel user
ManifestDPIAware true
ManifestSupportedOS all

!include MUI2.nsh
!include LogicLib.nsh
!include FileFunc.nsh
!include WinMessages.nsh

!define PRODUCT asrkit
!define PUBLISHER "the asrkit authors"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\asrkit"
!define PROGID asrkit.archive
!define USER_ENVIRONMENT "Environment"
!define SYSTEM_ENVIRONMENT "SYSTEM\CurrentControlSet\Control\Session Manager\Environment"
; The longest PATH this installer reads and writes: its strings hold
; NSIS_MAX_STRLEN characters with the terminator, and a PATH cut to fit
; would lose entries.
!define /math PATH_MAX ${NSIS_MAX_STRLEN} - 2
!define ERROR_ELEVATION_REQUIRED 740

!searchparse /file "LICENSE" "Copyright " COPYRIGHT

Name "${PRODUCT}"
Caption "${PRODUCT} ${VERSION} Setup"
UninstallCaption "${PRODUCT} ${VERSION} Uninstall"
BrandingText "${PRODUCT} ${VERSION}"
OutFile "${OUTFILE}"

VIProductVersion ${VERSION_NUMBERS}
VIFileVersion ${VERSION_NUMBERS}
VIAddVersionKey ProductName "${PRODUCT}"
VIAddVersionKey ProductVersion "${VERSION}"
VIAddVersionKey FileVersion "${VERSION}"
VIAddVersionKey FileDescription "${PRODUCT} ${VERSION} Setup"
VIAddVersionKey CompanyName "${PUBLISHER}"
VIAddVersionKey LegalCopyright "Copyright ${COPYRIGHT}"

Var AllUsers
Var EnvironmentKey

!define MUI_ICON "src/gui/windows/asrkit-gui.ico"
!define MUI_UNICON "src/gui/windows/asrkit-gui.ico"
!define MUI_ABORTWARNING
!define MUI_COMPONENTSPAGE_NODESC
!define MUI_FINISHPAGE_RUN "$INSTDIR\asrkit-gui.exe"
!define MUI_FINISHPAGE_RUN_TEXT "Start ${PRODUCT}"

!insertmacro MUI_PAGE_LICENSE "${FILES}/LICENSE.txt"
!insertmacro MUI_PAGE_COMPONENTS
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE English

; Everything that differs between the two kinds of install: the shell folders
; ($SMPROGRAMS), the registry root SHCTX stands for, and where PATH lives.
!macro UseAllUsers
  StrCpy $AllUsers 1
  SetShellVarContext all
  StrCpy $EnvironmentKey "${SYSTEM_ENVIRONMENT}"
!macroend
!macro UseCurrentUser
  StrCpy $AllUsers 0
  SetShellVarContext current
  StrCpy $EnvironmentKey "${USER_ENVIRONMENT}"
!macroend

; An install for all users writes to Program Files and HKLM, which only an
; elevated process may. Rather than fail halfway, say so before anything is
; written; an interactive uninstall asks for elevation itself.
!macro RequireAdmin UN
  UserInfo::GetAccountType
  Pop $0
  ${If} $0 != "Admin"
    !if "${UN}" == "un."
      ${IfNot} ${Silent}
        ; This is the uninstaller's copy in TEMP: it is told the folder again.
        ${GetParameters} $1
        ClearErrors
        ExecShell "runas" "$EXEPATH" '$1 _?=$INSTDIR'
        ${IfNot} ${Errors}
          Quit
        ${EndIf}
      ${EndIf}
      StrCpy $0 "Removing ${PRODUCT} for all users needs administrator rights: run its uninstaller as administrator."
    !else
      StrCpy $0 "Installing ${PRODUCT} for all users (/ALLUSERS) needs administrator rights: run the installer as administrator, or without /ALLUSERS to install for yourself."
    !endif
    MessageBox MB_OK|MB_ICONSTOP "$0" /SD IDOK
    SetErrorLevel ${ERROR_ELEVATION_REQUIRED}
    Quit
  ${EndIf}
!macroend

; A note in the log, and for a user watching, a message box.
!macro Tell TEXT
  DetailPrint "${TEXT}"
  MessageBox MB_OK|MB_ICONINFORMATION "${TEXT}" /SD IDOK
!macroend

; The functions both the installer and the uninstaller call.
!macro SharedFunctions UN

; Reads the PATH this install changes into $R0 and sets $R9 to "ok", to
; "missing" when there is none ($R0 empty), or to "unusable" when it is too
; long for this installer's strings, or not text: such a PATH is left alone.
Function ${UN}ReadPath
  ClearErrors
  ReadRegStr $R0 SHCTX $EnvironmentKey Path
  ${IfNot} ${Errors}
    StrLen $R9 $R0
    ${If} $R9 <= ${PATH_MAX}
      StrCpy $R9 ok
    ${Else}
      StrCpy $R9 unusable
    ${EndIf}
    Return
  ${EndIf}
  ; A value too long to read gives the same error as no value at all.
  StrCpy $R0 ""
  StrCpy $R9 missing
  StrCpy $R8 0
  ${Do}
    ClearErrors
    EnumRegValue $R7 SHCTX $EnvironmentKey $R8
    ${If} ${Errors}
    ${OrIf} $R7 == ""
      ${Break}
    ${EndIf}
    ${If} $R7 == Path
      StrCpy $R9 unusable
      ${Break}
    ${EndIf}
    IntOp $R8 $R8 + 1
  ${Loop}
FunctionEnd

; Sets $R2 to the PATH $R0 without the entries that name the folder $R1 (case
; ignored, with or without a final backslash), and $R3 to how many there were.
; Every other entry stays as it was, empty ones too, in its place.
Function ${UN}PathWithout
  Push $R4
  Push $R5
  Push $R6
  Push $R7
  StrCpy $R2 ""
  StrCpy $R3 0
  StrCpy $R4 ""
  StrCpy $R5 0
  StrCpy $R7 0
  ${Do}
    StrCpy $R6 $R0 1 $R5
    ${If} $R6 == ";"
    ${OrIf} $R6 == ""
      ${If} $R4 == $R1
      ${OrIf} $R4 == "$R1\"
        IntOp $R3 $R3 + 1
      ${ElseIf} $R7 = 0
        StrCpy $R2 $R4
        StrCpy $R7 1
      ${Else}
        StrCpy $R2 "$R2;$R4"
      ${EndIf}
      ${If} $R6 == ""
        ${Break}
      ${EndIf}
      StrCpy $R4 ""
    ${Else}
      StrCpy $R4 "$R4$R6"
    ${EndIf}
    IntOp $R5 $R5 + 1
  ${Loop}
  Pop $R7
  Pop $R6
  Pop $R5
  Pop $R4
FunctionEnd

; Takes our entry (recorded in the uninstall key when it was added) out of
; PATH again; an entry the user had before stays.
Function ${UN}RemoveFromPath
  ReadRegStr $R1 SHCTX "${UNINSTALL_KEY}" PathEntry
  ${If} $R1 == ""
    Return
  ${EndIf}
  Call ${UN}ReadPath
  ${If} $R9 == unusable
    !insertmacro Tell "PATH is too long to change safely; remove $R1 from it yourself."
  ${ElseIf} $R9 == ok
    Call ${UN}PathWithout
    ${If} $R3 > 0
      ${If} $R2 == ""
        DeleteRegValue SHCTX $EnvironmentKey Path
      ${Else}
        WriteRegExpandStr SHCTX $EnvironmentKey Path $R2
      ${EndIf}
      SendMessage ${HWND_BROADCAST} ${WM_SETTINGCHANGE} 0 "STR:Environment" /TIMEOUT=5000
    ${EndIf}
  ${EndIf}
  DeleteRegValue SHCTX "${UNINSTALL_KEY}" PathEntry
FunctionEnd

; Takes away the ProgID and its place among .asr's programs, and .asr's
; default only where it is still ours; a choice the user made stays.
Function ${UN}RemoveAssociation
  DeleteRegKey SHCTX "Software\Classes\${PROGID}"
  DeleteRegValue SHCTX "Software\Classes\.asr\OpenWithProgids" "${PROGID}"
  DeleteRegKey /ifempty SHCTX "Software\Classes\.asr\OpenWithProgids"
  ReadRegStr $0 SHCTX "Software\Classes\.asr" ""
  ${If} $0 == "${PROGID}"
    DeleteRegValue SHCTX "Software\Classes\.asr" ""
  ${EndIf}
  DeleteRegKey /ifempty SHCTX "Software\Classes\.asr"
  ; SHCNE_ASSOCCHANGED: Explorer redraws the files' icons.
  System::Call "shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)"
FunctionEnd

!macroend
!insertmacro SharedFunctions ""
!insertmacro SharedFunctions "un."

Function .onInit
  ${GetParameters} $R0
  ClearErrors
  ${GetOptions} $R0 "/ALLUSERS" $R1
  ${If} ${Errors}
    !insertmacro UseCurrentUser
  ${Else}
    !insertmacro RequireAdmin ""
    !insertmacro UseAllUsers
  ${EndIf}
  ; /D= sets the folder before this runs; otherwise an update goes where the
  ; installed version is.
  ${If} $INSTDIR == ""
    ReadRegStr $INSTDIR SHCTX "${UNINSTALL_KEY}" InstallLocation
  ${EndIf}
  ${If} $INSTDIR == ""
    ${If} $AllUsers = 1
      StrCpy $INSTDIR "$PROGRAMFILES64\${PRODUCT}"
    ${Else}
      StrCpy $INSTDIR "$LOCALAPPDATA\Programs\${PRODUCT}"
    ${EndIf}
  ${EndIf}
FunctionEnd

Section "${PRODUCT}: the window and the command-line tool" SectionPrograms
  SectionIn RO
  SetOutPath "$INSTDIR"
  File "${FILES}/asrkit.exe"
  File "${FILES}/asrkit-gui.exe"
  File "${FILES}/README.txt"
  File "${FILES}/LICENSE.txt"
  File "${FILES}/THIRD-PARTY.txt"
  SetOutPath "$INSTDIR\licenses"
  File "${FILES}/licenses/*.txt"
  SetOutPath "$INSTDIR"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  CreateShortcut "$SMPROGRAMS\${PRODUCT}.lnk" "$INSTDIR\asrkit-gui.exe" "" \
    "$INSTDIR\asrkit-gui.exe" 0 SW_SHOWNORMAL "" "Inspect and edit Asura archive files"

  WriteRegStr SHCTX "${UNINSTALL_KEY}" DisplayName "${PRODUCT}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" DisplayVersion "${VERSION}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" Publisher "${PUBLISHER}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" DisplayIcon "$INSTDIR\asrkit-gui.exe,0"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" InstallLocation "$INSTDIR"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" UninstallString '"$INSTDIR\uninstall.exe"'
  WriteRegStr SHCTX "${UNINSTALL_KEY}" QuietUninstallString '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" NoModify 1
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" NoRepair 1
SectionEnd

Section "Add asrkit.exe to PATH" SectionPath
  ; An update into another folder takes the old folder's entry out first.
  ReadRegStr $0 SHCTX "${UNINSTALL_KEY}" PathEntry
  ${If} $0 != ""
  ${AndIf} $0 != $INSTDIR
    Call RemoveFromPath
  ${EndIf}
  Call ReadPath
  StrCpy $R1 "$INSTDIR"
  Call PathWithout
  ${If} $R3 > 0
    Return
  ${EndIf}
  ; The new PATH, with its separator, must still be one this installer
  ; reads whole, or the uninstaller could not take the entry out again.
  StrLen $0 $R0
  StrLen $1 $INSTDIR
  IntOp $0 $0 + $1
  IntOp $0 $0 + 1
  ${If} $R9 == unusable
  ${OrIf} $0 > ${PATH_MAX}
    !insertmacro Tell "PATH is too long to change safely; add $INSTDIR to it yourself."
    Return
  ${EndIf}
  ; A PATH that ends in ";" keeps doing so, and taking our entry out again
  ; gives back exactly the PATH there was.
  StrCpy $1 $R0 1 -1
  ${If} $R0 == ""
    StrCpy $R0 "$INSTDIR"
  ${ElseIf} $1 == ";"
    StrCpy $R0 "$R0$INSTDIR;"
  ${Else}
    StrCpy $R0 "$R0;$INSTDIR"
  ${EndIf}
  WriteRegExpandStr SHCTX $EnvironmentKey Path $R0
  WriteRegStr SHCTX "${UNINSTALL_KEY}" PathEntry "$INSTDIR"
  SendMessage ${HWND_BROADCAST} ${WM_SETTINGCHANGE} 0 "STR:Environment" /TIMEOUT=5000
SectionEnd

Section "Open .asr files with asrkit" SectionAssociation
  WriteRegStr SHCTX "Software\Classes\${PROGID}" "" "Asura archive"
  WriteRegStr SHCTX "Software\Classes\${PROGID}\DefaultIcon" "" '"$INSTDIR\asrkit-gui.exe",0'
  WriteRegStr SHCTX "Software\Classes\${PROGID}\shell\open" "" "Open with asrkit"
  WriteRegStr SHCTX "Software\Classes\${PROGID}\shell\open\command" "" '"$INSTDIR\asrkit-gui.exe" "%1"'
  WriteRegNone SHCTX "Software\Classes\.asr\OpenWithProgids" "${PROGID}"
  ; The default only where .asr has none: another program the user chose
  ; for it keeps it.
  ReadRegStr $0 SHCTX "Software\Classes\.asr" ""
  ${If} $0 == ""
    WriteRegStr SHCTX "Software\Classes\.asr" "" "${PROGID}"
  ${EndIf}
  System::Call "shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)"
SectionEnd

; An update with an option now off takes away what the earlier install added
; for it; last, the size Apps & Features shows.
Section "-Finish"
  ${IfNot} ${SectionIsSelected} ${SectionPath}
    Call RemoveFromPath
  ${EndIf}
  ${IfNot} ${SectionIsSelected} ${SectionAssociation}
    Call RemoveAssociation
  ${EndIf}
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" EstimatedSize $0
SectionEnd

Function un.onInit
  ; Installed for all users when the machine's entry names this folder.
  ReadRegStr $0 HKLM "${UNINSTALL_KEY}" InstallLocation
  ${If} $0 == $INSTDIR
    !insertmacro RequireAdmin "un."
    !insertmacro UseAllUsers
  ${Else}
    !insertmacro UseCurrentUser
  ${EndIf}
FunctionEnd

Section Uninstall
  Call un.RemoveFromPath
  Call un.RemoveAssociation
  Delete "$SMPROGRAMS\${PRODUCT}.lnk"
  Delete /REBOOTOK "$INSTDIR\asrkit.exe"
  Delete /REBOOTOK "$INSTDIR\asrkit-gui.exe"
  Delete "$INSTDIR\README.txt"
  Delete "$INSTDIR\LICENSE.txt"
  Delete "$INSTDIR\THIRD-PARTY.txt"
  Delete "$INSTDIR\licenses\*.txt"
  RMDir "$INSTDIR\licenses"
  Delete "$INSTDIR\uninstall.exe"
  RMDir /REBOOTOK "$INSTDIR"
  DeleteRegKey SHCTX "${UNINSTALL_KEY}"
SectionEnd
