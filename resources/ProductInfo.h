#pragma once

// The texts that name the tool to the host. The registration record and the
// page "Info" (tool/) show the same words, and the tool picture writes the
// package name, so all read them from here: the resources below the tool.
inline constexpr char kToolId[] = "morvanegroup.Pellumbra";
inline constexpr char kPluginName[] = "Pellumbra";
inline constexpr char kPackageName[] = "Kelvo";
inline constexpr char kCompanyName[] = "Morvane Software";
inline constexpr char kShortName[] = "PlMb";
inline constexpr char kDescription[] = "Simulates depth of field blurring";
inline constexpr char kAboutText[] = "Morvane Software Plugin. Please visit our website for more quality plugins.";
inline constexpr char kDocUrl[] = "https://docs.pellumbra.dev/";
