#pragma once

#include "lib/SettingsArray.h"

#include <QString>

class QWidget;

// The window side of the settings files: where a window's files lie, how the user's file is made
// from the default one and refreshed when a newer default arrives, and the window's placement,
// stored in twips (1/1440 inch) under "Window Top", "Window Left", "Window Width" and
// "Window Height". A placement value of -1 is locked: it is never saved over, and on restore
// it stands for the default (width 9100, height 6000, top 0, left 0).

namespace cw::mduFormLib {

// <user folder><name>.ini and <ini folder><name>.ini (".ini" not added twice).
QString UserSettingsPath(const QString& windowName);
QString DefaultSettingsPath(const QString& windowName);

// Makes the user's file from the default file when it is missing, merges the default into it
// once when the default is newer by a second or more, then reads it into the array. Returns a
// copy of the array. Failures while preparing the file are passed over silently; only a failed
// copy shows the copy's error box.
SettingsArray LoadFormSettings(const QString& windowName, SettingsArray& settings);

// Stores the placement of a window in the normal state (nothing for a minimized or maximized
// one; no size too small to use). The array is first reloaded from the file, so unsaved changes
// in memory are dropped.
void SaveWindowPlacement(QWidget* window, const QString& userFile, SettingsArray& settings);
// Sets and saves one key unless its stored value reads as -1.
void SetSettingUnlessLocked(const QString& key, const QString& value, SettingsArray& settings, const QString& path);
// Applies width, height, top and left in that order to the window's normal placement (a
// maximized or minimized window keeps its state and takes them for when it is restored); a value
// the window refuses (or a text that is no number) leaves that one as it was, and a size too
// small to use leaves the window its own.
void RestoreWindowPlacement(QWidget* window, const SettingsArray& settings);
// "Maximized" (exact case) maximizes, "Normal" sizes 9100 by 6000 twips, "8000&5500" sizes
// width & height; anything else changes nothing.
void ApplyWindowDefaultSize(QWidget* window, const QString& sizeText);
// Width and height in twips of the window's normal placement, also while it is maximized.
void SetFormSize(QWidget* window, int widthTwips, int heightTwips);

// The window's "Auto Show Balloon Tips": true unless it reads no.
bool AutoShowBalloonTips(const SettingsArray& settings);

// The window (or the sub-window frame of an MDI child) whose placement is stored.
QWidget* PlacedWindow(QWidget* window);
// Twips of the screen: 1440 per logical inch.
int PixelsToTwips(int pixels);
int TwipsToPixels(int twips);

} // namespace cw::mduFormLib
