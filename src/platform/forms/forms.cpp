// The forms layer on Qt Widgets.
#include "platform/forms/forms.h"
