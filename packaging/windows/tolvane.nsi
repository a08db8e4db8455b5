; The Tolvane installer for 32-bit and 64-bit Windows in one: a 32-bit installer, which runs on
; both, that installs the 64-bit tolvane.exe on 64-bit Windows and the 32-bit one elsewhere, for
; every user of the machine. It adds a Start-menu shortcut, the Add/Remove Programs entry, an App
; Paths entry (so that "tolvane" starts from the Run box), Tolvane in "Open with" for .zip files
; (the user's default stays theirs) and Explorer's "Zip with Tolvane" for every file, and "Unzip
; with Tolvane" and "Extract all with Tolvane" for .zip files. The uninstaller takes away exactly
; what the installer made.
;
; Defines given by the build (packaging/windows/windows_package.cmake): VERSION (four parts),
; PROGRAM_X64, PROGRAM_X86, ICON, LICENSE, URL, OUTFILE.
Unicode true
ManifestDPIAware true
RequestExecutionLevel admin
SetCompressor /SOLID lzma
!include LogicLib.nsh
!include x64.nsh
!include FileFunc.nsh
!include MUI2.nsh

Name "Tolvane"
OutFile "${OUTFILE}"
BrandingText "Tolvane ${VERSION}"
VIProductVersion ${VERSION}
VIAddVersionKey ProductName "Tolvane"
VIAddVersionKey ProductVersion "${VERSION}"
VIAddVersionKey FileDescription "Tolvane ${VERSION} setup"
VIAddVersionKey FileVersion "${VERSION}"
VIAddVersionKey CompanyName "The Tolvane developers"
VIAddVersionKey LegalCopyright "Copyright (C) the Tolvane authors"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!insertmacro MUI_PAGE_LICENSE "${LICENSE}"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE English

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Tolvane"
!define APP_PATHS_KEY "Software\Microsoft\Windows\CurrentVersion\App Paths\tolvane.exe"
!define CLASSES "Software\Classes"
!define PROG_ID "Tolvane.Archive"
!define APPLICATION_KEY "${CLASSES}\Applications\tolvane.exe"
!define ZIP_VERB_KEY "${CLASSES}\*\shell\Tolvane.Zip"
!define UNZIP_VERB_KEY "${CLASSES}\SystemFileAssociations\.zip\shell\Tolvane.Unzip"
!define UNZIP_ALL_VERB_KEY "${CLASSES}\SystemFileAssociations\.zip\shell\Tolvane.UnzipAll"

; The keys the entries above go into, outermost first, each with the name of the value in the
; uninstall entry that notes that the installer made it: the uninstaller removes those it made
; (when nothing else has come into them since) and never one that was there before.
!macro ForEachParentKey MACRO
  !insertmacro ${MACRO} "${CLASSES}\.zip" MadeZipClassKey
  !insertmacro ${MACRO} "${CLASSES}\.zip\OpenWithProgids" MadeZipOpenWithKey
  !insertmacro ${MACRO} "${CLASSES}\Applications" MadeApplicationsKey
  !insertmacro ${MACRO} "${CLASSES}\*" MadeAnyFileKey
  !insertmacro ${MACRO} "${CLASSES}\*\shell" MadeAnyFileVerbsKey
  !insertmacro ${MACRO} "${CLASSES}\SystemFileAssociations" MadeSystemAssociationsKey
  !insertmacro ${MACRO} "${CLASSES}\SystemFileAssociations\.zip" MadeZipAssociationKey
  !insertmacro ${MACRO} "${CLASSES}\SystemFileAssociations\.zip\shell" MadeZipVerbsKey
!macroend
!macro ForEachParentKeyInnermostFirst MACRO
  !insertmacro ${MACRO} "${CLASSES}\SystemFileAssociations\.zip\shell" MadeZipVerbsKey
  !insertmacro ${MACRO} "${CLASSES}\SystemFileAssociations\.zip" MadeZipAssociationKey
  !insertmacro ${MACRO} "${CLASSES}\SystemFileAssociations" MadeSystemAssociationsKey
  !insertmacro ${MACRO} "${CLASSES}\*\shell" MadeAnyFileVerbsKey
  !insertmacro ${MACRO} "${CLASSES}\*" MadeAnyFileKey
  !insertmacro ${MACRO} "${CLASSES}\Applications" MadeApplicationsKey
  !insertmacro ${MACRO} "${CLASSES}\.zip\OpenWithProgids" MadeZipOpenWithKey
  !insertmacro ${MACRO} "${CLASSES}\.zip" MadeZipClassKey
!macroend
; EnumRegKey sets the error flag only when the key cannot be opened, that is, is not there.
!macro NoteKeyIfMissing KEY NOTE
  ClearErrors
  EnumRegKey $0 HKLM "${KEY}" 0
  ${If} ${Errors}
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "${NOTE}" 1
  ${EndIf}
!macroend
!macro RemoveKeyIfMade KEY NOTE
  ReadRegDWORD $0 HKLM "${UNINSTALL_KEY}" "${NOTE}"
  ${If} $0 == 1
    DeleteRegKey /ifempty HKLM "${KEY}"
  ${EndIf}
!macroend

; A verb or an open command: tolvane.exe's desktop form, which reports in message boxes.
!macro WriteCommand KEY COMMAND
  WriteRegStr HKLM "${KEY}\command" "" '"$INSTDIR\tolvane.exe" --desktop ${COMMAND} -- "%1"'
!macroend

; Both sides see the registry of the program's own width on 64-bit Windows.
!macro UseProgramsRegistryView
  ${If} ${RunningX64}
    SetRegView 64
  ${EndIf}
!macroend

Function .onInit
  SetShellVarContext all
  !insertmacro UseProgramsRegistryView
  ; /D=FOLDER on the command line comes first.
  ${If} $INSTDIR == ""
    ${If} ${RunningX64}
      StrCpy $INSTDIR "$PROGRAMFILES64\Tolvane"
    ${Else}
      StrCpy $INSTDIR "$PROGRAMFILES\Tolvane"
    ${EndIf}
  ${EndIf}
FunctionEnd

Section
  SetOutPath "$INSTDIR"
  ${If} ${RunningX64}
    File "/oname=tolvane.exe" "${PROGRAM_X64}"
  ${Else}
    File "/oname=tolvane.exe" "${PROGRAM_X86}"
  ${EndIf}
  WriteUninstaller "$INSTDIR\Uninstall.exe"

  ; Before anything goes into the classes: which of the keys above the entries are new.
  !insertmacro ForEachParentKey NoteKeyIfMissing

  WriteRegStr HKLM "${APP_PATHS_KEY}" "" "$INSTDIR\tolvane.exe"

  ; "Open with" for .zip: a file type of the program's own, listed among those that open .zip
  ; files, and the program under its own name (Windows would take the version resource's
  ; description).
  WriteRegStr HKLM "${CLASSES}\${PROG_ID}" "" "ZIP archive"
  WriteRegStr HKLM "${CLASSES}\${PROG_ID}\DefaultIcon" "" "$INSTDIR\tolvane.exe,0"
  !insertmacro WriteCommand "${CLASSES}\${PROG_ID}\shell\open" unzip
  WriteRegNone HKLM "${CLASSES}\.zip\OpenWithProgids" "${PROG_ID}"
  WriteRegStr HKLM "${APPLICATION_KEY}" "FriendlyAppName" "Tolvane"
  WriteRegStr HKLM "${APPLICATION_KEY}\SupportedTypes" ".zip" ""
  !insertmacro WriteCommand "${APPLICATION_KEY}\shell\open" unzip

  ; Explorer's entries, on every file and on .zip files whatever program opens them.
  WriteRegStr HKLM "${ZIP_VERB_KEY}" "MUIVerb" "Zip with Tolvane"
  WriteRegStr HKLM "${ZIP_VERB_KEY}" "Icon" "$INSTDIR\tolvane.exe,0"
  !insertmacro WriteCommand "${ZIP_VERB_KEY}" zip
  WriteRegStr HKLM "${UNZIP_VERB_KEY}" "MUIVerb" "Unzip with Tolvane"
  WriteRegStr HKLM "${UNZIP_VERB_KEY}" "Icon" "$INSTDIR\tolvane.exe,0"
  !insertmacro WriteCommand "${UNZIP_VERB_KEY}" unzip
  WriteRegStr HKLM "${UNZIP_ALL_VERB_KEY}" "MUIVerb" "Extract all with Tolvane"
  WriteRegStr HKLM "${UNZIP_ALL_VERB_KEY}" "Icon" "$INSTDIR\tolvane.exe,0"
  !insertmacro WriteCommand "${UNZIP_ALL_VERB_KEY}" "unzip --all"

  CreateShortCut "$SMPROGRAMS\Tolvane.lnk" "$INSTDIR\tolvane.exe"

  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "Tolvane"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "The Tolvane developers"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "URLInfoAbout" "${URL}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\tolvane.exe,0"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\Uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\Uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" $0

  ; Explorer reads the file associations again.
  System::Call "shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)"
SectionEnd

Function un.onInit
  SetShellVarContext all
  !insertmacro UseProgramsRegistryView
FunctionEnd

Section Uninstall
  Delete "$INSTDIR\tolvane.exe"
  Delete "$INSTDIR\Uninstall.exe"
  ; Only when empty: a file the user put there stays, with its folder.
  RMDir "$INSTDIR"
  Delete "$SMPROGRAMS\Tolvane.lnk"

  DeleteRegKey HKLM "${APP_PATHS_KEY}"
  DeleteRegKey HKLM "${CLASSES}\${PROG_ID}"
  DeleteRegValue HKLM "${CLASSES}\.zip\OpenWithProgids" "${PROG_ID}"
  DeleteRegKey HKLM "${APPLICATION_KEY}"
  DeleteRegKey HKLM "${ZIP_VERB_KEY}"
  DeleteRegKey HKLM "${UNZIP_VERB_KEY}"
  DeleteRegKey HKLM "${UNZIP_ALL_VERB_KEY}"
  !insertmacro ForEachParentKeyInnermostFirst RemoveKeyIfMade
  DeleteRegKey HKLM "${UNINSTALL_KEY}"

  ; The uninstaller runs from a copy of itself in a folder of the temporary folder, which NSIS
  ; has Windows remove at the next start before the copy in it: the folder goes after the copy.
  ${If} $EXEDIR != $INSTDIR
    RMDir /REBOOTOK "$EXEDIR"
  ${EndIf}
  System::Call "shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)"
SectionEnd
