#pragma once
// The ledger of a factory's line in a PostgreSQL database, shared by every station on the
// line. Nothing in it is ever changed: a serial is claimed by a row of its own (unique per
// line, serial and try), what becomes of it (stored, moving, released, passed, failed) is
// told by further rows, an address is given by a row unique per line, address and
// generation, and given back by a release row. The station's role needs INSERT and SELECT
// only (SELECT on the schema version); the server's clock stamps every row, and every row is committed with
// synchronous_commit on before the call returns.
//
//   quadrel_schema_version (version, at)
//   quadrel_claims (line, serial, try, station, at)            primary key (line, serial, try)
//   quadrel_events (line, serial, try, kind, address, reason, station, jig, at)
//                                                              primary key (line, serial, try, kind)
//   quadrel_addresses (line, address, generation, station, at) primary key (line, address, generation)
//   quadrel_address_releases (line, address, generation, station, at)
//
// One connection serves every jig of the station, one call at a time. Once the server
// cannot be reached (or refuses a row) the ledger keeps the reason (Fault) and is not asked
// again: the line starts no further driver.
#include <cstddef>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "operations/line_ledger.h"

struct pg_conn;

namespace qdr {

// The schema this build reads and writes.
inline constexpr int kLedgerSchemaVersion = 1;

// The role ledger init grants INSERT and SELECT on the ledger's tables (SELECT only on
// quadrel_schema_version); a station logs in as a member of it.
inline constexpr const char* kLedgerStationRole = "quadrel_station";

// Makes the ledger's tables in the database at url, or brings them to kLedgerSchemaVersion,
// and grants kLedgerStationRole (made when missing) INSERT and SELECT on them. A ledger
// already at the version is left as it is. Returns "" or why not, naming the server;
// done tells what was done.
[[nodiscard]] std::string InitLedger(const std::string& url, std::string& done);

// A claim of this station with no verdict after it: the run that worked the driver ended
// first (a crash, a power cut).
struct LedgerUnfinished {
  std::string serial;
  std::string time;  // of the claim, ISO 8601 UTC
  std::string jig;   // of its last event; "" when it has none
  std::vector<int> addresses;  // those its events name
};

class PgLineLedger final : public LineLedger {
 public:
  PgLineLedger(LineAddressing addressing, std::string line, std::string station);
  ~PgLineLedger() override;

  // Connects to url and checks its schema and this role's rights. Returns "" or why not,
  // naming the server as "socket folder /run/postgresql port 5432 database quadrel user
  // station1" (or "host db1 ..."), never with the password; an url libpq cannot read is
  // told without its text.
  [[nodiscard]] std::string Connect(const std::string& url);
  // Where the ledger is, as Connect's messages say it.
  [[nodiscard]] const std::string& Server() const { return server_; }

  // As MemoryLineLedger::AllowRetests; the tries are the ledger's.
  void AllowRetests(std::size_t retests) { retests_ = retests; }

  // This station's claims on the line without a verdict, oldest first.
  [[nodiscard]] std::vector<LedgerUnfinished> Unfinished(std::string& error);

  [[nodiscard]] Claim ClaimDriver(const std::string& serial) override;
  void ReleaseSerial(const std::string& serial) override;
  void Settle(const std::string& serial, bool passed, const std::string& failure) override;
  [[nodiscard]] std::string Record(const std::string& serial, const std::string& jig, bool move,
                                   int address7) override;
  [[nodiscard]] std::string Fault() override;
  [[nodiscard]] std::optional<int> TakeAddress() override;
  void GiveBack(int address7) override;

 private:
  // A row inserted: "" once committed; "duplicate" when the unique key holds it already;
  // else the fault, kept. Under mutex_.
  std::string Insert(const char* sql, const std::vector<std::string>& params);

  std::string line_;
  std::string station_;
  std::string server_;
  std::string password_;  // only to keep it out of the messages the server sends
  pg_conn* conn_ = nullptr;
  std::mutex mutex_;
  std::string fault_;                       // under mutex_
  std::size_t retests_ = 0;
  std::map<std::string, int> tryOf_;        // claimed here, not settled: its try
  std::map<int, int> generationOf_;         // addresses held here: their generation
};

}  // namespace qdr
