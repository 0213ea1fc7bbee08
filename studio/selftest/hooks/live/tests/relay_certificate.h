#pragma once
// A certificate authority and the Quillet test relay's certificate for 127.0.0.1, made with
// openssl in a folder of the test's; the pin is the certificate's SHA-256 fingerprint as
// TANDRA_TEST_QUILLET_INGEST takes it after the ingest's address.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace tandra::selftest::testing {

class RelayCertificate {
  public:
    explicit RelayCertificate(const std::string& folder) : dir_(folder) {
        std::filesystem::create_directories(dir_);
        std::ofstream(dir_ + "/leaf.ext") << "subjectAltName=IP:127.0.0.1\nextendedKeyUsage=serverAuth\n";
        const std::string script =
            "cd '" + dir_ +
            "' && openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -keyout ca.key -out ca.pem"
            " -days 2 -subj /CN=tandra-test-ca >/dev/null 2>&1"
            " && openssl req -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -keyout relay.key -out relay.csr"
            " -subj /CN=127.0.0.1 >/dev/null 2>&1"
            " && openssl x509 -req -in relay.csr -CA ca.pem -CAkey ca.key -CAcreateserial -out relay.pem -days 2"
            " -extfile leaf.ext >/dev/null 2>&1"
            " && openssl x509 -in relay.pem -noout -fingerprint -sha256 > pin.txt";
        ok_ = std::system(script.c_str()) == 0;
        std::string line;
        std::getline(std::ifstream(dir_ + "/pin.txt"), line);
        const size_t equals = line.find('=');
        pin_ = equals == std::string::npos ? "" : line.substr(equals + 1);
    }
    bool ok() const { return ok_ && pin_.size() == 95; }
    std::string file(const char* name) const { return dir_ + "/" + name; }
    const std::string& pin() const { return pin_; }

  private:
    std::string dir_;
    std::string pin_;
    bool ok_ = false;
};

}  // namespace tandra::selftest::testing
