#pragma once
// Interactive objects of the document: named destinations and links, attachments, form
// fields of the page being drawn, field and document scripts, optional-content layers.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace pdf::internal {

// One internal link or named place: resolved to a page and written into /Dests at the end.
struct LinkEntry {
  std::int32_t page = 0;
  std::string view;      // operands after the page reference ("/FitB", " /XYZ 10 20 1")
  std::string name;      // the key without its slash, already escaped as a PDF name
  std::string pageRule;  // relative target: "#NEXT", "+2", "-1" ...; empty otherwise
};

struct EmbeddedFileEntry {
  std::string name;  // the file's name as the document shows it
  std::int32_t objectNumber = 0;  // its file specification
};

// The actions of one field event key: they run one after the other.
struct FieldEventActions {
  std::string key;  // " /K " ...
  std::vector<std::int32_t> actions;  // script objects
};

struct FormFieldEntry {
  std::string name;
  std::string widgetText;
  std::string activationAction;
  std::vector<FieldEventActions> eventActions;
  bool calculated = false;
  std::string caption;
  std::string appearanceString;
  std::string appearanceCharacteristics;
  std::string tooltip;
  std::string value;
  std::int16_t defaultItem = 0;
  std::int32_t fieldType = 0;
  bool checked = false;
};

struct LayerEntry {
  std::string name;
  bool startState = true;
  bool shownInList = true;
  std::int32_t objectNumber = 0;
  std::string parent;
  std::string orderText;
};

struct ConditionalLayerEntry {
  std::int16_t visibility = 0;
  std::string layers;
};

struct InteractiveState {
  std::vector<LinkEntry> links;  // entry n at index n - 1
  std::vector<EmbeddedFileEntry> embeddedFiles;
  std::vector<FormFieldEntry> formFields;  // the fields of the page being drawn
  std::string formFieldRefs, calculationOrder;
  bool notesDrawn = false;       // a free-text note names a font of the form's resources
  bool defaultFontUsed = false;  // a note or field named the form's own Helvetica
  bool symbolFontUsed = false;   // a check box or radio button: its mark is a symbol-font glyph
  std::vector<LayerEntry> layers;
  std::vector<ConditionalLayerEntry> conditionalLayers;
};

struct QuireImpl;

// Document end steps of the interactive objects (each in the file of its concept).
std::int32_t WriteDests(QuireImpl& q);                              // quire_links.cpp; 0: none
void WritePageFields(QuireImpl& q, std::int32_t pageObject);         // quire_fields.cpp
std::string AcroFormText(QuireImpl& q);                              // quire_fields.cpp
std::string WriteLayers(QuireImpl& q);                               // quire_layers.cpp
std::string EmbeddedFilesTree(const QuireImpl& q);                   // quire_annotations.cpp

// The name a file is shown under: its base name, no folder of the writer's machine.
std::string FileNameOf(std::string_view path);

}  // namespace pdf::internal
