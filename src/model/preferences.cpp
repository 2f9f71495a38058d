#include "model/preferences.h"

CPreferences::CPreferences() = default;

CPreferences& Preferences() {
  static CPreferences prefs;
  return prefs;
}
