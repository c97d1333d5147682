#pragma once

// The numbers of the main window's menu commands, which each command's action carries as its data.
namespace quira {

inline constexpr int CM_OPEN = 105;
inline constexpr int CM_CLOSE = 106;
inline constexpr int CM_SETUPPRINTER = 107;
inline constexpr int CM_LAYOUTPAGE = 108;
inline constexpr int CM_EXITAPP = 110;
inline constexpr int CM_PRINT = 111;
inline constexpr int CM_PRINTPREVIEW = 115;
inline constexpr int CM_PASTEOVER = 120;
inline constexpr int CM_BODYFONT = 130;
inline constexpr int CM_TITLEFONT = 131;
inline constexpr int CM_ABOUT = 148;
inline constexpr int CM_HELPINDEX = 149;

}  // namespace quira
