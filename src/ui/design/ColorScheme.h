// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The appearance the views draw for: dark, or light for every other appearance.
enum class ColorScheme { light, dark };
