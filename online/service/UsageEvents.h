#pragma once
// The usage events: short records of user actions that the controller's service client sends
// one by one to the method endpoint as "m=log" queries (CVTServiceClient::AddUsageLog).

#include <QString>
#include <QStringView>

// Event types. The fields each carries are named with the caller.
inline constexpr QStringView kUsageDisplayMode = u"msqh";   // f1 the start view, f2 the mode now shown
inline constexpr QStringView kUsageColourTheme = u"ysqh";   // f1 the theme before, f2 the one chosen
inline constexpr QStringView kUsageLyricsPanel = u"xsgc";   // f1 the toggle's new state
inline constexpr QStringView kUsagePlayMode = u"bfms";      // f1 the play mode before, f2 the new one
inline constexpr QStringView kUsageLike = u"gqpj";
inline constexpr QStringView kUsageSongChange = u"sdqh";    // f1 "n" next, "p" previous, "r" random

// The event of a navigation-tree node that was selected; empty when its type (and, for the
// smart lists of type 4, its name) records none.
QStringView UsageTypeOfNode(int nodeType, const QString& nodeName);

// The event's address: `endpoint` + "?m=log&type=" + type + "&value=<|>common_type<|>", then
// "<|>" f1 "<|>" f2 ... "<|>" f6 and "<|><|><|><|>". Type and fields are percent-encoded
// (UTF-8), so that no text can add or change a query field; the separators stay as they are.
QString BuildUsageLogUrl(const QString& endpoint, QStringView type, const QString& f1, const QString& f2,
                         const QString& f3, const QString& f4, const QString& f5, const QString& f6);
