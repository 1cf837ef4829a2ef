// Boxes as a person reads them: a long text shows its beginning once the box is left, a
// drop-down list's chosen text reads as a value, boxes in coloured frames stay white, locked
// boxes look locked, a focused button shows its focus, and a character that code page 1252
// cannot hold is refused with a beep.
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QPalette>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/forms/forms.h"

namespace {

using namespace platform;

class BoxesForm : public Form {
 public:
  BoxesForm() {
    SetCaption("Caselle");
    SetBorderStyle(BorderStyle::FixedSingle);
    SetClientSize(7200, 3600);
    SetFont({"Tahoma", 12});
    cognome.Move(240, 240, 1500, 390);
    cognome.SetMaxLength(24);
    nome.Move(2040, 240, 1500, 390);
    bloccata.Move(3840, 240, 1500, 390);
    bloccata.SetLocked(true);
    bloccata.SetText("solo lettura");
    elenco.Move(240, 840, 3000, 390);
    for (const char* item : {"0 = Normale", "1 = Annullamento"}) elenco.AddItem(item);
    riquadro.Move(120, 1440, 6900, 1200);
    riquadro.SetCaption("Sezione A");
    riquadro.SetBackColor(Rgb(192, 224, 255));
    interna.Move(240, 360, 2400, 390);
    avanti.Move(5400, 2880, 495, 495);
    avanti.SetPicture(StandardPicture::Forward);
    avanti.SetToolTipText("Pagina avanti");
  }
  TextBox cognome{this};
  TextBox nome{this};
  TextBox bloccata{this};
  ComboBox elenco{this, ComboStyle::DropDownList};
  Frame riquadro{this};
  TextBox interna{&riquadro};
  CommandButton avanti{this};
};

QLineEdit* Edit(Control& c) { return static_cast<QLineEdit*>(c.widget()); }

class ReadableBoxes : public ::testing::Test {
 protected:
  void SetUp() override {
    form_.Show();
    test::ProcessEvents();
  }
  void TearDown() override {
    form_.Unload();
    test::ProcessEvents();
  }
  BoxesForm form_;
};

TEST_F(ReadableBoxes, ALongTextShowsItsBeginningOnceTheBoxIsLeft) {
  const std::string text = "COLONNA DI SANSEVERINO DI CAS";
  test::TypeInto(form_.cognome, text.substr(0, 24));
  EXPECT_EQ(Edit(form_.cognome)->cursorPosition(), 24);  // typing: the end is in view
  form_.nome.SetFocus();
  test::ProcessEvents();
  EXPECT_EQ(form_.cognome.Text(), text.substr(0, 24));
  EXPECT_EQ(Edit(form_.cognome)->cursorPosition(), 0);
  EXPECT_EQ(form_.cognome.SelLength(), 0);

  // A text put into a box without the focus also shows from its first character; a box
  // with the focus keeps Qt's cursor at the end, where typing goes on.
  form_.cognome.SetText("BARTOLOMEO ALESSANDRINI");
  EXPECT_EQ(Edit(form_.cognome)->cursorPosition(), 0);
  form_.nome.SetText("MARIA ADDOLORATA GIOVANNA");
  EXPECT_EQ(Edit(form_.nome)->cursorPosition(), 25);
}

TEST_F(ReadableBoxes, ACharacterTheCodePageCannotHoldIsRefusedWithABeep) {
  const int before = test::BeepCount();
  // "a", euro sign (in 1252), "b", a-macron (not in 1252), "c", e-grave, a CJK letter, "?".
  test::TypeInto(form_.nome, "a\xE2\x82\xAC" "b\xC4\x81" "c\xC3\xA8\xE4\xB8\xAD?");
  EXPECT_EQ(form_.nome.Text(), "a\xE2\x82\xAC" "bc\xC3\xA8?");
  EXPECT_EQ(test::BeepCount() - before, 2);

  // Pasted text with such a character is refused whole; text it can hold goes in.
  QApplication::clipboard()->setText(QString::fromUtf8("x\xC5\x91y"));
  test::PressKey(form_.nome, 'V', kCtrlMask);
  EXPECT_EQ(form_.nome.Text(), "a\xE2\x82\xAC" "bc\xC3\xA8?");
  EXPECT_EQ(test::BeepCount() - before, 3);
  QApplication::clipboard()->setText(QString::fromUtf8("\xC3\xB9z"));
  test::PressKey(form_.nome, 'V', kCtrlMask);
  EXPECT_EQ(form_.nome.Text(), "a\xE2\x82\xAC" "bc\xC3\xA8?\xC3\xB9z");
  EXPECT_EQ(test::BeepCount() - before, 3);
}

TEST_F(ReadableBoxes, ADropDownListShowsItsTextAsAValue) {
  auto* cb = static_cast<QComboBox*>(form_.elenco.widget());
  form_.elenco.SetText("2 = Sostituzione");  // none of its items: shown all the same
  EXPECT_EQ(form_.elenco.Text(), "2 = Sostituzione");
  const QPalette p = cb->palette();
  EXPECT_EQ(p.color(QPalette::Active, QPalette::PlaceholderText), p.color(QPalette::Active, QPalette::ButtonText));
  EXPECT_EQ(p.color(QPalette::Disabled, QPalette::PlaceholderText), p.color(QPalette::Disabled, QPalette::ButtonText));
  form_.elenco.SetForeColor(Rgb(0, 0, 128));
  EXPECT_EQ(cb->palette().color(QPalette::PlaceholderText), QColor(0, 0, 128));
}

TEST_F(ReadableBoxes, BoxesInAColouredFrameAreWhiteAndLockedBoxesLookLocked) {
  const QColor base = QApplication::palette().color(QPalette::Base);
  const QColor face = QApplication::palette().color(QPalette::Window);
  ASSERT_NE(base, face);
  EXPECT_EQ(form_.interna.widget()->palette().color(QPalette::Base), base);
  EXPECT_EQ(form_.riquadro.widget()->palette().color(QPalette::Window), QColor(192, 224, 255));
  EXPECT_EQ(form_.nome.widget()->palette().color(QPalette::Base), base);
  EXPECT_EQ(form_.bloccata.widget()->palette().color(QPalette::Base), face);
  // The picture shows it too: the middle of the box inside the frame is white.
  const QImage shot = form_.interna.widget()->grab().toImage();
  EXPECT_EQ(shot.pixelColor(shot.width() - 4, shot.height() / 2), base);

  form_.bloccata.SetLocked(false);
  EXPECT_EQ(form_.bloccata.widget()->palette().color(QPalette::Base), base);
  form_.bloccata.SetLocked(true);
  form_.bloccata.SetBackColor(Rgb(255, 255, 0));  // a colour of its own holds
  EXPECT_EQ(form_.bloccata.widget()->palette().color(QPalette::Base), QColor(255, 255, 0));
}

TEST_F(ReadableBoxes, AFocusedPictureButtonShowsItsFocus) {
  form_.nome.SetFocus();
  test::ProcessEvents();
  const QImage without = form_.avanti.widget()->grab().toImage();
  form_.avanti.SetFocus();
  test::ProcessEvents();
  ASSERT_TRUE(form_.avanti.HasFocus());
  const QImage with = form_.avanti.widget()->grab().toImage();
  EXPECT_NE(with, without);
  // The dotted frame lies inside the edge: the corner pixels are as they were.
  EXPECT_EQ(with.pixelColor(0, 0), without.pixelColor(0, 0));
  if (const char* keep = std::getenv("MOVARA_SCREENSHOTS")) {
    form_.elenco.SetText("2 = Sostituzione");
    form_.cognome.SetText("COLONNA DI SANSEVERINO DI CAS");
    test::SaveScreenshot(form_, std::string(keep) + "/readable_boxes.png");
  }
}

}  // namespace
