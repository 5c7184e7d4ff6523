#pragma once
// The pictures of the guide: each one a scene played on the real editor of a fresh plugin module
// (what the setup holds, where the user clicks, which menu is open), in the default skin unless
// the picture is about skins. The guide's text names them with "@picture NAME".
//
// Thread rules: one thread.
#include "GuideLayout.h"

namespace krelto::guide {

TPictures MakePictures();

} // namespace krelto::guide
