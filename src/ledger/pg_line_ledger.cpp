/*
 * Keeps the claims, events and addresses of a line as PostgreSQL rows that several stations share.
 * InitLedger makes the tables; a PgLineLedger works on them once Connect has found its rights and
 * the schema version right. Stations add rows and never change them, and the primary keys decide
 * between two that want the same try or address. A serial goes through ClaimDriver, Record,
 * possibly ReleaseSerial, and last Settle, which forgets the try kept in tryOf_. The methods share
 * one connection under mutex_, and the first error that is not a duplicate stays in fault_ and
 * stops later ledger work.
 */
#include "ledger/pg_line_ledger.h"

#include <libpq-fe.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <set>
#include <utility>

#include "protocol/report_layout.h"

namespace qdr {
namespace {

constexpr const char* kUniqueViolation = "23505";
constexpr const char* kUndefinedTable = "42P01";
constexpr const char* kDuplicate = "duplicate";

struct ResultFree {
  void operator()(PGresult* result) const { PQclear(result); }
};
using Result = std::unique_ptr<PGresult, ResultFree>;

struct OptionsFree {
  void operator()(PQconninfoOption* options) const { PQconninfoFree(options); }
};

// The message without its line breaks, and without the password should it ever hold it.
std::string Clean(std::string text, const std::string& password) {
  if (!password.empty())
    for (std::size_t at = text.find(password); at != std::string::npos; at = text.find(password, at))
      text.replace(at, password.size(), "***");
  // The password is looked for before this step: once runs of blanks are joined, one holding two
  // blanks in a row would no longer match. Leading blanks are dropped, and a blank followed by a
  // line break leaves a single blank.
  std::string clean;
  for (const char c : text) {
    const bool space = c == '\n' || c == '\r' || c == '\t' || c == ' ';
    if (space && (clean.empty() || clean.back() == ' ')) continue;
    clean += space ? ' ' : c;
  }
  while (!clean.empty() && clean.back() == ' ') clean.pop_back();
  return clean;
}

// Whether a failed result says the server is gone: no SQLSTATE (libpq's own), a connection
// exception (08...), or a shutdown (57P...).
bool Lost(pg_conn* conn, const PGresult* result) {
  if (PQstatus(conn) != CONNECTION_OK) return true;
  const char* state = PQresultErrorField(result, PG_DIAG_SQLSTATE);
  if (!state) return true;
  const std::string code = state;
  // rfind from position 0 is a prefix test: 08006 and 57P01 count as lost; 57014, a cancelled
  // query, does not.
  return code.rfind("08", 0) == 0 || code.rfind("57P", 0) == 0;
}

void Silent(void*, const char*) {}

// Asks the connection rather than the URL, so values libpq took from its defaults or the
// environment are named too. A host that starts with a slash is a socket folder.
std::string ServerOf(pg_conn* conn) {
  const char* host = PQhost(conn);
  const char* port = PQport(conn);
  const char* db = PQdb(conn);
  const char* user = PQuser(conn);
  std::string text;
  if (host && *host) text += (host[0] == '/' ? "socket folder " : "host ") + std::string(host);
  if (port && *port) text += (text.empty() ? "" : " ") + std::string("port ") + port;
  if (db && *db) text += (text.empty() ? "" : " ") + std::string("database ") + db;
  if (user && *user) text += (text.empty() ? "" : " ") + std::string("user ") + user;
  return text.empty() ? "the default server" : text;
}

std::string PasswordOf(const std::string& url) {
  char* error = nullptr;
  const std::unique_ptr<PQconninfoOption, OptionsFree> options(PQconninfoParse(url.c_str(), &error));
  if (error) PQfreemem(error);
  if (!options) return {};
  for (const PQconninfoOption* option = options.get(); option->keyword; ++option)
    if (std::string(option->keyword) == "password" && option->val) return option->val;
  return {};
}

// Whether libpq reads url; its own message is not used, as it may quote the text.
bool Readable(const std::string& url) {
  char* error = nullptr;
  const std::unique_ptr<PQconninfoOption, OptionsFree> options(PQconninfoParse(url.c_str(), &error));
  if (error) PQfreemem(error);
  return options != nullptr;
}

constexpr const char* kUnreadable =
    "the --ledger value is neither a postgresql:// URL nor a key=value list libpq reads (it is not repeated here, as "
    "it may hold a password)";

// A connection with synchronous_commit on; "" or why not.
std::string Open(const std::string& url, pg_conn*& conn, std::string& server) {
  // Until this check passes conn stays as it was; after it conn is set even when connecting fails,
  // and the caller has to PQfinish it.
  if (!Readable(url)) return kUnreadable;
  conn = PQconnectdb(url.c_str());
  server = ServerOf(conn);
  // the server's notices (a shutdown's warning) are not the operator's: its errors are told
  PQsetNoticeProcessor(conn, Silent, nullptr);
  if (PQstatus(conn) != CONNECTION_OK)
    return "the ledger at " + server + " cannot be reached: " + Clean(PQerrorMessage(conn), PasswordOf(url));
  // Set for the session whatever the server's default: a commit is then reported only once it is
  // on disk, so a claim or address a station acts on survives a server crash.
  const Result set(PQexec(conn, "SET synchronous_commit TO on"));
  if (PQresultStatus(set.get()) != PGRES_COMMAND_OK)
    return "the ledger at " + server + " refused synchronous_commit: " + Clean(PQerrorMessage(conn), PasswordOf(url));
  return {};
}

Result Exec(pg_conn* conn, const char* sql, const std::vector<std::string>& params) {
  // The pointers lead into params, which outlives the call. Every value goes as text with no type
  // given, and the server infers it: "33" becomes an integer for an integer column. PQexecParams
  // takes one statement per call.
  std::vector<const char*> values;
  values.reserve(params.size());
  for (const auto& param : params) values.push_back(param.c_str());
  return Result(PQexecParams(conn, sql, static_cast<int>(values.size()), nullptr, values.data(), nullptr, nullptr, 0));
}

bool Ok(const Result& result) {
  const ExecStatusType status = PQresultStatus(result.get());
  return status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
}

std::string State(const Result& result) {
  const char* state = PQresultErrorField(result.get(), PG_DIAG_SQLSTATE);
  return state ? state : "";
}

// State is read from which rows exist, as nothing is updated or deleted. A try has at most one
// event of each kind, an address is held while one of its generations has no release, and the
// foreign keys demand the claim or the address before the rows that refer to it.
constexpr const char* kSchemaV1 = R"SQL(
CREATE TABLE quadrel_claims (
  line text NOT NULL,
  serial text NOT NULL,
  try integer NOT NULL CHECK (try >= 0),
  station text NOT NULL,
  at timestamptz NOT NULL DEFAULT now(),
  PRIMARY KEY (line, serial, try)
);
CREATE TABLE quadrel_events (
  line text NOT NULL,
  serial text NOT NULL,
  try integer NOT NULL,
  kind text NOT NULL CHECK (kind IN ('stored', 'moving', 'released', 'passed', 'failed')),
  address integer,
  reason text NOT NULL DEFAULT '',
  station text NOT NULL,
  jig text NOT NULL DEFAULT '',
  at timestamptz NOT NULL DEFAULT now(),
  PRIMARY KEY (line, serial, try, kind),
  FOREIGN KEY (line, serial, try) REFERENCES quadrel_claims
);
CREATE TABLE quadrel_addresses (
  line text NOT NULL,
  address integer NOT NULL CHECK (address BETWEEN 1 AND 127),
  generation integer NOT NULL CHECK (generation >= 0),
  station text NOT NULL,
  at timestamptz NOT NULL DEFAULT now(),
  PRIMARY KEY (line, address, generation)
);
CREATE TABLE quadrel_address_releases (
  line text NOT NULL,
  address integer NOT NULL,
  generation integer NOT NULL,
  station text NOT NULL,
  at timestamptz NOT NULL DEFAULT now(),
  PRIMARY KEY (line, address, generation),
  FOREIGN KEY (line, address, generation) REFERENCES quadrel_addresses
);
)SQL";

// Runs over existing tables too. The revoke comes first so that the role ends with just these
// direct grants: no update, no delete. Roles belong to the whole server, so quadrel_station may
// already exist from another database.
constexpr const char* kGrants = R"SQL(
DO $$
BEGIN
  IF NOT EXISTS (SELECT FROM pg_roles WHERE rolname = 'quadrel_station') THEN
    CREATE ROLE quadrel_station NOLOGIN;
  END IF;
END
$$;
REVOKE ALL ON quadrel_schema_version, quadrel_claims, quadrel_events, quadrel_addresses, quadrel_address_releases
  FROM quadrel_station;
GRANT SELECT ON quadrel_schema_version TO quadrel_station;
GRANT SELECT, INSERT ON quadrel_claims, quadrel_events, quadrel_addresses, quadrel_address_releases TO quadrel_station;
)SQL";

// the tables a station reads, and whether it adds to them too
constexpr std::pair<const char*, bool> kTables[] = {{"quadrel_schema_version", false},
                                                    {"quadrel_claims", true},
                                                    {"quadrel_events", true},
                                                    {"quadrel_addresses", true},
                                                    {"quadrel_address_releases", true}};

}  // namespace

std::string InitLedger(const std::string& url, std::string& done) {
  pg_conn* conn = nullptr;
  std::string server;
  std::string error = Open(url, conn, server);
  const std::string password = PasswordOf(url);
  const auto failed = [&](const char* what) {
    // The message is read before the ROLLBACK, as the next command replaces it.
    std::string why = "the ledger at " + server + " " + what + ": " + Clean(PQerrorMessage(conn), password);
    const Result rollback(PQexec(conn, "ROLLBACK"));
    return why;
  };
  if (error.empty()) {
    // Plain PQexec, since kSchemaV1 and kGrants hold several statements, which PQexecParams would
    // refuse.
    const auto run = [&](const char* sql) { return Result(PQexec(conn, sql)); };
    // One transaction holds it all, so a failure leaves no half-made schema. The advisory lock
    // makes a second init wait until the first has ended; it then reads the version the first one
    // left. The chain stops at the first failed command.
    if (!Ok(run("BEGIN")) || !Ok(run("SELECT pg_advisory_xact_lock(7340033)")) ||
        !Ok(run("CREATE TABLE IF NOT EXISTS quadrel_schema_version (version integer PRIMARY KEY, "
                "at timestamptz NOT NULL DEFAULT now())"))) {
      error = failed("did not take the schema table");
    } else {
      const Result version(PQexec(conn, "SELECT coalesce(max(version), 0) FROM quadrel_schema_version"));
      // A new table has no rows and reads as 0; -1 stands for a failed read.
      const int have = Ok(version) ? std::atoi(PQgetvalue(version.get(), 0, 0)) : -1;
      if (have < 0) {
        error = failed("could not be read");
      } else if (have > kLedgerSchemaVersion) {
        error = "the ledger at " + server + " is at schema version " + std::to_string(have) +
                ", made by a newer quadrelctl; this one knows version " + std::to_string(kLedgerSchemaVersion);
        const Result rollback(PQexec(conn, "ROLLBACK"));
      } else {
        // Each step runs only if the one before it worked. A ledger at version 1 keeps its tables
        // and gets the grants anew; done is set only after the COMMIT.
        if (have < 1 && (!Ok(run(kSchemaV1)) ||
                         !Ok(Exec(conn, "INSERT INTO quadrel_schema_version (version) VALUES ($1)", {"1"}))))
          error = failed("did not take the tables");
        else if (!Ok(run(kGrants)))
          error = failed("did not take the role quadrel_station and its grants");
        else if (!Ok(run("COMMIT")))
          error = failed("did not commit");
        else
          done = "the ledger at " + server + (have == kLedgerSchemaVersion
                                                   ? " is at schema version " + std::to_string(have) + " already"
                                                   : " is made, schema version " + std::to_string(kLedgerSchemaVersion)) +
                 "; the role quadrel_station may insert and read its tables";
      }
    }
  }
  // conn is still null when Open could not read the URL, which PQfinish accepts.
  PQfinish(conn);
  return error;
}

PgLineLedger::PgLineLedger(LineAddressing addressing, std::string line, std::string station)
    : LineLedger(addressing), line_(std::move(line)), station_(std::move(station)) {}

// Ends the session only: claims without a verdict stay as rows, and Unfinished lists them to the
// next run of the station.
PgLineLedger::~PgLineLedger() { PQfinish(conn_); }

std::string PgLineLedger::Connect(const std::string& url) {
  const std::lock_guard lock(mutex_);
  password_ = PasswordOf(url);
  if (std::string error = Open(url, conn_, server_); !error.empty()) return fault_ = error;
  // the rights first: a role that may not read the tables is told so, not refused a read
  for (const auto& [table, adds] : kTables) {
    // Parameter $2 is f for the version table, where SELECT is enough; t asks for INSERT as well.
    // A table that does not exist makes the call fail with 42P01 rather than answer false, which
    // tells a missing schema from missing rights.
    const Result rights = Exec(conn_,
                               "SELECT has_table_privilege($1, 'SELECT') AND "
                               "($2 = 'f' OR has_table_privilege($1, 'INSERT'))",
                               {table, adds ? "t" : "f"});
    if (!Ok(rights)) {
      if (State(rights) == kUndefinedTable)
        return fault_ = "the ledger at " + server_ + " has no table " + table +
                        ": run quadrelctl ledger init URL as the database's owner";
      return fault_ = "the ledger at " + server_ + " could not be read: " + Clean(PQerrorMessage(conn_), password_);
    }
    if (std::string(PQgetvalue(rights.get(), 0, 0)) != "t")
      return fault_ = "the ledger at " + server_ + " does not let this user " +
                      (adds ? "insert into and read " : "read ") + table + ": grant it the role " + kLedgerStationRole;
  }
  const Result version = Exec(conn_, "SELECT coalesce(max(version), 0) FROM quadrel_schema_version", {});
  if (!Ok(version))
    return fault_ = "the ledger at " + server_ + " could not be read: " + Clean(PQerrorMessage(conn_), password_);
  const int have = std::atoi(PQgetvalue(version.get(), 0, 0));
  // The version must match exactly; only an older ledger gets the hint to run init, as init
  // refuses a newer one.
  if (have != kLedgerSchemaVersion)
    return fault_ = "the ledger at " + server_ + " is at schema version " + std::to_string(have) +
                    "; this quadrelctl needs version " + std::to_string(kLedgerSchemaVersion) +
                    (have < kLedgerSchemaVersion ? ": run quadrelctl ledger init URL" : "");
  return {};
}

std::string PgLineLedger::Fault() {
  const std::lock_guard lock(mutex_);
  return fault_;
}

// The caller holds mutex_. Returns empty text for a stored row, kDuplicate for one that was there,
// and otherwise a fault that is kept. Each insert is a transaction of its own, so a duplicate
// leaves the connection usable.
std::string PgLineLedger::Insert(const char* sql, const std::vector<std::string>& params) {
  if (!fault_.empty()) return fault_;
  const Result result = Exec(conn_, sql, params);
  if (Ok(result)) return {};
  if (Lost(conn_, result.get()))
    return fault_ = "the ledger at " + server_ + " cannot be reached: " + Clean(PQerrorMessage(conn_), password_);
  if (State(result) == kUniqueViolation) return kDuplicate;
  return fault_ = "the ledger at " + server_ + " refused a row: " + Clean(PQerrorMessage(conn_), password_);
}

std::vector<LedgerUnfinished> PgLineLedger::Unfinished(std::string& error) {
  const std::lock_guard lock(mutex_);
  std::vector<LedgerUnfinished> drivers;
  if (!fault_.empty()) {
    error = fault_;
    return drivers;
  }
  // One row per claim of this station on this line without a verdict, oldest first: serial, UTC
  // time, jig of its latest event, and its addresses in the order recorded, joined with blanks.
  const Result result =
      Exec(conn_,
           "SELECT c.serial, to_char(c.at AT TIME ZONE 'UTC', 'YYYY-MM-DD\"T\"HH24:MI:SS\"Z\"'), "
           "coalesce((SELECT e.jig FROM quadrel_events e WHERE (e.line, e.serial, e.try) = (c.line, c.serial, c.try) "
           "ORDER BY e.at DESC LIMIT 1), ''), "
           "coalesce((SELECT string_agg(e.address::text, ' ' ORDER BY e.at) FROM quadrel_events e "
           "WHERE (e.line, e.serial, e.try) = (c.line, c.serial, c.try) AND e.address IS NOT NULL), '') "
           "FROM quadrel_claims c WHERE c.line = $1 AND c.station = $2 AND NOT EXISTS (SELECT 1 FROM quadrel_events e "
           "WHERE (e.line, e.serial, e.try) = (c.line, c.serial, c.try) AND e.kind IN ('passed', 'failed')) "
           "ORDER BY c.at",
           {line_, station_});
  if (!Ok(result)) {
    error = fault_ = "the ledger at " + server_ + " could not be read: " + Clean(PQerrorMessage(conn_), password_);
    return drivers;
  }
  for (int row = 0; row < PQntuples(result.get()); ++row) {
    LedgerUnfinished driver{PQgetvalue(result.get(), row, 0), PQgetvalue(result.get(), row, 1),
                            PQgetvalue(result.get(), row, 2), {}};
    std::string addresses = PQgetvalue(result.get(), row, 3);
    // "32 45" gives 32, then at is 3 and gives 45, then at is 6 and the loop ends. An empty text
    // gives no address.
    for (std::size_t at = 0; at < addresses.size();) {
      std::size_t end = addresses.find(' ', at);
      if (end == std::string::npos) end = addresses.size();
      driver.addresses.push_back(std::atoi(addresses.substr(at, end - at).c_str()));
      at = end + 1;
    }
    drivers.push_back(std::move(driver));
  }
  return drivers;
}

// Three outcomes: taken, an error, or neither, when the serial is refused without a fault. It
// reads the earlier tries, takes the next number and lets the insert settle the race with other
// stations.
LineLedger::Claim PgLineLedger::ClaimDriver(const std::string& serial) {
  const std::lock_guard lock(mutex_);
  Claim claim;
  claim.retests = retests_;
  if (!fault_.empty()) {
    claim.error = fault_;
    return claim;
  }
  // A try still open in this object: refused until Settle drops it from tryOf_.
  if (tryOf_.count(serial)) return claim;
  const auto unreadable = [&](const Result& failed) {
    if (Lost(conn_, failed.get()))
      fault_ = "the ledger at " + server_ + " cannot be reached: " + Clean(PQerrorMessage(conn_), password_);
    else
      fault_ = "the ledger at " + server_ + " could not be read: " + Clean(PQerrorMessage(conn_), password_);
    claim.error = fault_;
    return claim;
  };
  // every try of the serial on the line, with what became of it
  const Result tries = Exec(
      conn_,
      "SELECT c.try, "
      "EXISTS (SELECT 1 FROM quadrel_events e WHERE (e.line, e.serial, e.try) = (c.line, c.serial, c.try) "
      "AND e.kind = 'released'), "
      "coalesce((SELECT e.kind FROM quadrel_events e WHERE (e.line, e.serial, e.try) = (c.line, c.serial, c.try) "
      "AND e.kind IN ('passed', 'failed')), ''), "
      "coalesce((SELECT e.reason FROM quadrel_events e WHERE (e.line, e.serial, e.try) = (c.line, c.serial, c.try) "
      "AND e.kind = 'failed'), '') "
      "FROM quadrel_claims c WHERE c.line = $1 AND c.serial = $2 ORDER BY c.try",
      {line_, serial});
  if (!Ok(tries)) return unreadable(tries);
  // seen: some try was not released; onlyFailed: each of those ended in failed. Example: try 0
  // failed and was released, try 1 failed. Then failedTries is 2, lastFailure is that of try 1,
  // seen and onlyFailed are true, and next is 2.
  bool seen = false;
  bool onlyFailed = true;
  int next = 0;
  for (int row = 0; row < PQntuples(tries.get()); ++row) {
    const int number = std::atoi(PQgetvalue(tries.get(), row, 0));
    const bool released = std::string(PQgetvalue(tries.get(), row, 1)) == "t";
    const std::string verdict = PQgetvalue(tries.get(), row, 2);
    next = std::max(next, number + 1);
    // Stands above the released check, so a failure counts even when its try was released. The
    // rows come in order of try, so the latest failure is the one that stays.
    if (verdict == "failed") {
      ++claim.failedTries;
      claim.lastFailure = PQgetvalue(tries.get(), row, 3);
    }
    if (released) continue;  // it kept nothing of that try
    seen = true;
    // passed, on a jig now, or its verdict never came
    if (verdict != "failed") onlyFailed = false;
  }
  // With no earlier try, or only released ones, RefusedAgain is not asked and the claim goes
  // ahead.
  if (seen && RefusedAgain(onlyFailed, retests_, claim)) return claim;
  // Two stations that read the same tries work out the same number; the primary key lets one
  // insert through.
  const std::string inserted = Insert("INSERT INTO quadrel_claims (line, serial, try, station) VALUES ($1, $2, $3, $4)",
                                      {line_, serial, std::to_string(next), station_});
  if (inserted == kDuplicate) return claim;  // another station took it just now
  if (!inserted.empty()) {
    claim.error = inserted;
    return claim;
  }
  tryOf_[serial] = next;
  claim.taken = true;
  return claim;
}

void PgLineLedger::ReleaseSerial(const std::string& serial) {
  const std::lock_guard lock(mutex_);
  // The entry stays in tryOf_, so Settle can still write the verdict of this try. ReleaseSerial
  // therefore has to come before Settle; after it, nothing is found and nothing written.
  const auto claimed = tryOf_.find(serial);
  if (claimed == tryOf_.end()) return;
  (void)Insert("INSERT INTO quadrel_events (line, serial, try, kind, station) VALUES ($1, $2, $3, 'released', $4)",
               {line_, serial, std::to_string(claimed->second), station_});
}

std::string PgLineLedger::Record(const std::string& serial, const std::string& jig, bool move, int address7) {
  const std::lock_guard lock(mutex_);
  const auto claimed = tryOf_.find(serial);
  if (claimed == tryOf_.end()) return fault_.empty() ? "the ledger holds no claim of " + serial : fault_;
  // The key allows one stored and one moving row per try. A second call of the same kind leaves
  // the first row and its address as they are and reports success.
  std::string error = Insert(
      "INSERT INTO quadrel_events (line, serial, try, kind, address, station, jig) VALUES ($1, $2, $3, $4, $5, $6, $7)",
      {line_, serial, std::to_string(claimed->second), move ? "moving" : "stored", std::to_string(address7), station_,
       jig});
  if (error == kDuplicate) return {};  // kept already
  return error;
}

void PgLineLedger::Settle(const std::string& serial, bool passed, const std::string& failure) {
  if (serial.empty()) return;
  const std::lock_guard lock(mutex_);
  const auto claimed = tryOf_.find(serial);
  if (claimed == tryOf_.end()) return;
  (void)Insert("INSERT INTO quadrel_events (line, serial, try, kind, reason, station) VALUES ($1, $2, $3, $4, $5, $6)",
               {line_, serial, std::to_string(claimed->second), passed ? "passed" : "failed", failure, station_});
  // Dropped whether or not the insert worked, so the serial no longer counts as open here; a
  // failed insert shows in fault_.
  tryOf_.erase(claimed);
}

std::optional<int> PgLineLedger::TakeAddress() {
  // A fixed address is returned at each call and never enters the ledger. nullopt stands for no
  // addressing, no free address or a fault; for the last, Fault() has the reason.
  if (addressing_.fixed7) return addressing_.fixed7;
  if (!addressing_.first7) return std::nullopt;
  const std::lock_guard lock(mutex_);
  // another station may take the lowest free address between the read and the insert: the
  // insert is then refused, and the next round reads again
  for (int round = 0; round < 1000 && fault_.empty(); ++round) {
    // Each row of the address table is one generation. The left join leaves r.address null where a
    // generation has no release, and count(r.address) skips nulls, so the two counts are
    // generations and releases.
    const Result given = Exec(conn_,
                              "SELECT a.address, count(*), count(r.address) FROM quadrel_addresses a "
                              "LEFT JOIN quadrel_address_releases r USING (line, address, generation) "
                              "WHERE a.line = $1 GROUP BY a.address",
                              {line_});
    if (!Ok(given)) {
      fault_ = "the ledger at " + server_ +
               (Lost(conn_, given.get()) ? " cannot be reached: " : " could not be read: ") +
               Clean(PQerrorMessage(conn_), password_);
      return std::nullopt;
    }
    std::map<int, std::pair<int, bool>> addresses;  // generations so far, held now
    for (int row = 0; row < PQntuples(given.get()); ++row) {
      const int generations = std::atoi(PQgetvalue(given.get(), row, 1));
      const int releases = std::atoi(PQgetvalue(given.get(), row, 2));
      // 2 generations and 1 release give {2, true}; 2 and 2 give {2, false}, free again.
      addresses[std::atoi(PQgetvalue(given.get(), row, 0))] = {generations, generations > releases};
    }
    // Looks for the lowest address that was never given or has been released. With first7 at 32,
    // 32 and 33 held, and 34 given once and released, it stops at 34.
    int address7 = *addressing_.first7;
    while (address7 <= report::kLastAddress7 && addresses.count(address7) && addresses[address7].second) ++address7;
    if (address7 > report::kLastAddress7) return std::nullopt;
    // Generations count from 0 without gaps, so the number so far is the next one: 34, given once,
    // gets generation 1.
    const int generation = addresses.count(address7) ? addresses[address7].first : 0;
    const std::string inserted =
        Insert("INSERT INTO quadrel_addresses (line, address, generation, station) VALUES ($1, $2, $3, $4)",
               {line_, std::to_string(address7), std::to_string(generation), station_});
    if (inserted == kDuplicate) continue;
    if (!inserted.empty()) return std::nullopt;
    generationOf_[address7] = generation;
    return address7;
  }
  return std::nullopt;
}

void PgLineLedger::GiveBack(int address7) {
  if (!addressing_.first7) return;
  const std::lock_guard lock(mutex_);
  // Only an address taken through this object is found, with the generation whose row the release
  // must refer to.
  const auto held = generationOf_.find(address7);
  if (held == generationOf_.end()) return;
  (void)Insert("INSERT INTO quadrel_address_releases (line, address, generation, station) VALUES ($1, $2, $3, $4)",
               {line_, std::to_string(address7), std::to_string(held->second), station_});
  generationOf_.erase(held);
}

}  // namespace qdr
