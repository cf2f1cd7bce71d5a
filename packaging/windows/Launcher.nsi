; Starts the desktop program from the user's own copy of the installed program tree, in
; %LOCALAPPDATA%\Quillon: the program writes its log, working and output folders beside
; itself, and Program Files is not the user's to write. The copy is made on the first start
; and refreshed when the installed version is newer; the user's own files in it stay.
Unicode true
Target amd64-unicode
SilentInstall silent
RequestExecutionLevel user
SetCompressor /SOLID lzma
OutFile "${OUTFILE}"

!include "LogicLib.nsh"
!include "FileFunc.nsh"
!include "WordFunc.nsh"

Function ReadVersion ; path on the stack -> the version in it, or ""
  Exch $0
  Push $1
  ClearErrors
  FileOpen $1 $0 r
  ${If} ${Errors}
    StrCpy $0 ""
  ${Else}
    FileRead $1 $0
    FileClose $1
  ${EndIf}
  Pop $1
  Exch $0
FunctionEnd

Section
  SetShellVarContext current
  StrCpy $R0 "$LOCALAPPDATA\Quillon"
  Push "$EXEDIR\VERSION"
  Call ReadVersion
  Pop $R1
  Push "$R0\VERSION"
  Call ReadVersion
  Pop $R2
  StrCpy $R3 1
  ${If} ${FileExists} "$R0\KOVA\ORV\BIN\Quillon.exe"
  ${AndIf} $R2 != ""
    ${VersionCompare} $R1 $R2 $R4 ; 1: the installed one is newer
    ${If} $R4 != 1
      StrCpy $R3 0
    ${EndIf}
  ${EndIf}
  ${If} $R3 == 1
    CreateDirectory "$R0"
    ClearErrors
    CopyFiles /SILENT "$EXEDIR\KOVA" "$R0"
    ${If} ${Errors}
      MessageBox MB_ICONSTOP "無法複製程式到 $R0。"
      Quit
    ${EndIf}
    FileOpen $0 "$R0\VERSION" w
    FileWrite $0 $R1
    FileClose $0
  ${EndIf}
  ${GetParameters} $1
  SetOutPath "$R0\KOVA\ORV\BIN"
  Exec '"$R0\KOVA\ORV\BIN\Quillon.exe" $1'
SectionEnd
