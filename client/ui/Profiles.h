#pragma once

#include <QStringView>

// The profile names the login answer grants, compared exactly and case-sensitively with
// the chosen entry of the profile list.
namespace profiles {
inline constexpr QStringView registrador = u"REGISTRADOR";
inline constexpr QStringView comedor = u"COMEDOR";
inline constexpr QStringView administrador = u"ADMINISTRADOR";
inline constexpr QStringView responsableKem = u"RESPONSABLE KEM";
inline constexpr QStringView comunicador = u"COMUNICADOR";
inline constexpr QStringView caja = u"CAJA";
} // namespace profiles
