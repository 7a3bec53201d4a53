// The endpoints' answers: sentinel words and member names, through real HTTP.
#include "HttpClient.h"
#include "ServerFixture.h"

#include <gtest/gtest.h>

using namespace servertest;

namespace {

class Contract : public ::testing::Test {
protected:
    static void SetUpTestSuite() { server_ = new ServerFixture(); }
    static void TearDownTestSuite()
    {
        delete server_;
        server_ = nullptr;
    }
    static Response call(const std::string& path, const Fields& fields = {})
    {
        return post(server_->baseUrl() + path, fields);
    }
    static ServerFixture* server_;
};

ServerFixture* Contract::server_ = nullptr;

TEST_F(Contract, LoginAnswersOneElementPerActiveAssignment)
{
    const auto r = call("/logout.php", {{"usuario", "multi"}, {"contrasena", server_->password()}});
    EXPECT_EQ(r.body, R"([{"perfil":"REGISTRADOR","idUsuario":"7"},{"perfil":"ADMINISTRADOR","idUsuario":"7"},)"
                      R"({"perfil":"RESPONSABLE KEM","idUsuario":"7"},{"perfil":"CAJA","idUsuario":"7"}])");
}

TEST_F(Contract, LoginRefusals)
{
    const Fields cases[] = {
        {{"usuario", "multi"}, {"contrasena", "wrong"}},
        {{"usuario", "nadie"}, {"contrasena", server_->password()}},
        {{"usuario", "retirado"}, {"contrasena", server_->password()}},
        {{"usuario", "multi"}},
        {{"usuario", "' OR '1'='1"}, {"contrasena", "' OR '1'='1"}},
    };
    for (const auto& fields : cases)
        EXPECT_EQ(call("/logout.php", fields).body, "Acceso Denegado") << encodeFields(fields);
}

} // namespace
