// The office's profiles, as the roles table names them. The access table, the endpoints that
// test a role of the acting user and the seeds all use these names.
#pragma once

#include <array>
#include <string_view>

namespace server {

inline constexpr std::string_view kRegistrador = "REGISTRADOR";
inline constexpr std::string_view kResponsableKem = "RESPONSABLE KEM";
inline constexpr std::string_view kCaja = "CAJA";
inline constexpr std::string_view kComedor = "COMEDOR";
inline constexpr std::string_view kAdministrador = "ADMINISTRADOR";
inline constexpr std::string_view kComunicador = "COMUNICADOR";

// Every role in the order of its id in a new database (1 REGISTRADOR ... 6 COMUNICADOR).
inline constexpr std::array<std::string_view, 6> kRoles = {kRegistrador, kResponsableKem, kCaja,
                                                           kComedor,     kAdministrador,  kComunicador};

} // namespace server
