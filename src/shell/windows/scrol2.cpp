#include "shell/windows/scrol2.h"

#include <algorithm>

#include "platform/codepage/codepage.h"
#include "shell/pickstate.h"

namespace shell {

scrol2::scrol2() : PickWindow(11490, 9180) {
  // The filter row sits as low as the pick list lets it, and wholly inside the window.
  const int top = std::min(buttonsTop_, 11490 - 675);
  Command3.Move(clientWidth_ - 1800, top, 720, 660);
  Command1.Move(clientWidth_ - 960, top, 720, 660);
  Label3.SetCaption("Filtra per descrizione");
  Label3.SetFont({"Tahoma", 11.25, true});
  Label3.SetForeColor(platform::Rgb(64, 64, 64));
  Label3.Move(240, top + 150, 2900, 375);
  Text2.SetFont({"Courier", 12});
  Text2.Move(3240, top + 90, 5400, 435);
  Command2.SetPicture(platform::StandardPicture::Search);
  Command2.Move(8760, top, 720, 660);
  Command2.Click = [this] {
    FillList({});
    FillList(FilterPickLines(platform::Utf8ToCp1252(Text2.Text())));
  };
}

}  // namespace shell
