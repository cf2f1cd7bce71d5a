; The Windows installer: the program tree under Program Files, a Start-menu entry, and an
; uninstaller. Each user runs the desktop program from a copy in %LOCALAPPDATA%\Quillon that
; the launcher keeps (Launcher.nsi). Built by scripts/windows-build with
;   makensis -DVERSION=... -DSTAGE=<installed tree> -DOUTFILE=... -DLAUNCHER=... -DFILES=...
; Silent: Quillon-<version>-setup.exe /S [/D=<folder>]; uninstall.exe /S [/PURGE]
Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel admin

!include "LogicLib.nsh"
!include "FileFunc.nsh"
!include "x64.nsh"

!define NAME "營利事業所得稅作價入股選擇緩課媒體申報審核"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Quillon"

Name "${NAME}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\Quillon"
InstallDirRegKey HKLM "${UNINSTALL_KEY}" "InstallLocation"
ShowInstDetails nevershow
ShowUninstDetails nevershow

Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

LoadLanguageFile "${NSISDIR}\Contrib\Language files\TradChinese.nlf"

; The program files of one tree, relative to its top (written by scripts/windows-build).
!include "${FILES}"

Section "Install"
  SetShellVarContext all
  SetRegView 64
  ; A previous version's files go first, so no file of it stays beside the new ones.
  RMDir /r "$INSTDIR\KOVA"
  SetOutPath "$INSTDIR"
  File /r "${STAGE}\KOVA"
  File "/oname=$INSTDIR\Quillon.exe" "${LAUNCHER}"
  FileOpen $0 "$INSTDIR\VERSION" w
  FileWrite $0 "${VERSION}"
  FileClose $0
  WriteUninstaller "$INSTDIR\uninstall.exe"

  CreateShortCut "$SMPROGRAMS\${NAME}.lnk" "$INSTDIR\Quillon.exe" "" "$INSTDIR\KOVA\ORV\BIN\Quillon.exe" 0

  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${NAME}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\KOVA\ORV\BIN\Quillon.exe"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Function .onInit
  SetRegView 64
  ${IfNot} ${RunningX64}
    MessageBox MB_ICONSTOP "本程式需要 64 位元的 Windows。"
    Abort
  ${EndIf}
FunctionEnd

Var copy

; Removes one program file from the user's copy; the user's own files beside it stay.
!macro RemoveProgramFile path
  Delete "$copy\${path}"
!macroend
!macro RemoveProgramFolder path
  RMDir "$copy\${path}"
!macroend

Section "Uninstall"
  SetShellVarContext all
  SetRegView 64
  Delete "$SMPROGRAMS\${NAME}.lnk"
  RMDir /r "$INSTDIR\KOVA"
  Delete "$INSTDIR\Quillon.exe"
  Delete "$INSTDIR\VERSION"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"

  ; The uninstalling user's copy: its program files go; its log, output and working folders
  ; stay unless asked for with /PURGE (or yes to the question).
  SetShellVarContext current
  StrCpy $copy "$LOCALAPPDATA\Quillon"
  ${IfNot} ${FileExists} "$copy\*.*"
    Return
  ${EndIf}
  ${GetParameters} $0
  ClearErrors
  ${GetOptions} $0 "/PURGE" $1
  ${IfNot} ${Errors}
    RMDir /r "$copy"
    Return
  ${EndIf}
  ${IfNot} ${Silent}
    MessageBox MB_YESNO|MB_DEFBUTTON2 "是否一併刪除您的記錄檔與輸出檔（$copy）？" IDNO keep
    RMDir /r "$copy"
    Return
  ${EndIf}
  keep:
  !insertmacro QuillonProgramFiles RemoveProgramFile RemoveProgramFolder
  Delete "$copy\VERSION"
  RMDir "$copy"
SectionEnd
