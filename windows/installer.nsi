; The Windows installer of the screen saver, made by scripts/package-windows:
;   makensis -DVERSION=x.y.z -DPROGRAM=<nimbrel.scr> -DOUTPUT=<setup.exe> installer.nsi
; The .scr goes into the system folder, where the screen saver settings list
; it for every user (a saver elsewhere shows there only while it is the
; current one); the uninstaller and its Add/Remove Programs entry are the
; machine's too. Making Nimbrel the current saver is the user's own setting.

Unicode true
Target amd64-unicode
ManifestDPIAware true
SetCompressor /SOLID lzma
RequestExecutionLevel admin

!include MUI2.nsh
!include LogicLib.nsh

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Nimbrel"
!define DESKTOP_KEY "Control Panel\Desktop"
; What the installer found as the current saver, to give it back on uninstall.
!define OWN_KEY "Software\Nimbrel"
!define SAVER "$SYSDIR\nimbrel.scr"

Name "Nimbrel"
OutFile "${OUTPUT}"
InstallDir "$PROGRAMFILES64\Nimbrel"
BrandingText "Nimbrel ${VERSION}"
ShowInstDetails show
ShowUninstDetails show

VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=1033 "ProductName" "Nimbrel"
VIAddVersionKey /LANG=1033 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "FileDescription" "Nimbrel screen saver setup"
VIAddVersionKey /LANG=1033 "LegalCopyright" "The Nimbrel developers, MIT License"

!define MUI_WELCOMEPAGE_TEXT "This installs the Nimbrel screen saver, fractal clouds whose \
colours drift, into the Windows system folder, so that it is in the list of the screen saver \
settings.$\r$\n$\r$\nYour settings are kept in %APPDATA%\Nimbrel."
!insertmacro MUI_PAGE_WELCOME
!define MUI_COMPONENTSPAGE_NODESC
!insertmacro MUI_PAGE_COMPONENTS
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_TEXT "Nimbrel is installed. Pick it, or change its settings, in the screen \
saver settings.$\r$\n$\r$\nCtrl+Alt+Del and the system's own lock always work; tick \
$\"On resume, display logon screen$\" there for a real lock."
!insertmacro MUI_PAGE_FINISH

!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_COMPONENTS
!insertmacro MUI_UNPAGE_INSTFILES

!insertmacro MUI_LANGUAGE "English"

Section "Nimbrel screen saver" SaverSection
  SectionIn RO
  SetOutPath "$SYSDIR"
  File "/oname=nimbrel.scr" "${PROGRAM}"
  SetOutPath "$INSTDIR"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "Nimbrel screen saver"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "The Nimbrel developers"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "${SAVER}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" ${SIZE_KB}
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section "Make Nimbrel the current screen saver" CurrentSection
  ReadRegStr $0 HKCU "${DESKTOP_KEY}" "SCRNSAVE.EXE"
  ; Installed again over itself, the saver it replaced the first time stays
  ; the one to give back.
  ${If} $0 != "${SAVER}"
    WriteRegStr HKCU "${OWN_KEY}" "PreviousScreenSaver" "$0"
  ${EndIf}
  WriteRegStr HKCU "${DESKTOP_KEY}" "SCRNSAVE.EXE" "${SAVER}"
SectionEnd

Section "un.Nimbrel screen saver"
  SectionIn RO
  Delete /REBOOTOK "${SAVER}"
  ; The current saver is given back only while it is still Nimbrel: a saver
  ; the user picked since stays.
  ReadRegStr $0 HKCU "${DESKTOP_KEY}" "SCRNSAVE.EXE"
  ${If} $0 == "${SAVER}"
    ReadRegStr $1 HKCU "${OWN_KEY}" "PreviousScreenSaver"
    ${If} $1 == ""
      DeleteRegValue HKCU "${DESKTOP_KEY}" "SCRNSAVE.EXE"
    ${Else}
      WriteRegStr HKCU "${DESKTOP_KEY}" "SCRNSAVE.EXE" "$1"
    ${EndIf}
  ${EndIf}
  DeleteRegKey HKCU "${OWN_KEY}"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
SectionEnd

; Off unless the user ticks it: an uninstall keeps the settings.
Section /o "un.Your settings (%APPDATA%\Nimbrel)"
  RMDir /r "$APPDATA\Nimbrel"
SectionEnd
