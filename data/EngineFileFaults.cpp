/*
 * Registers a wrapper around SQLite's default file system, through which files opened by default
 * then pass. Opening a file builds a shim that holds the real file behind it, and each call on the
 * shim is handed on to that real file. Writes, syncs and deletes are counted on the way, and the
 * counts are compared with the fault last set, to kill the process or refuse the write at a chosen
 * point. installFileShim has to run before a database is opened, since a connection keeps the file
 * system it was opened with.
 */
#include "data/Engine.h"
#include "data/EngineShared.h"

#include <QFile>

#include <sqlite3.h>

#include <csignal>

#include <fcntl.h>
#include <unistd.h>

// The file layer under every connection of this process, beside the statements it stops: with no
// fault set it changes nothing of what reaches the disk.

namespace cw::engine {

namespace {

// The file layer's test hooks: a pass-through of the default file system that counts page writes
// and syncs, so a test can stop the program at an exact point of a commit.
struct FaultState {
    FileFault fault;
    int writes = 0;
    int syncs = 0;
    int deletes = 0;
};
FaultState& faults()
{
    static FaultState f;
    return f;
}

// SQLite knows only the base, so it must stay the first member for the casts between the two types
// to hold. The real file lives in the same allocation, right behind this struct.
struct ShimFile {
    sqlite3_file base;
    sqlite3_file* real;
};
sqlite3_vfs* gRealVfs = nullptr;
sqlite3_vfs gShimVfs;
sqlite3_io_methods gShimMethods;

sqlite3_file* realOf(sqlite3_file* f) { return reinterpret_cast<ShimFile*>(f)->real; }

int shimClose(sqlite3_file* f)
{
    sqlite3_file* r = realOf(f);
    const int rc = r->pMethods ? r->pMethods->xClose(r) : SQLITE_OK;
    f->pMethods = nullptr;
    return rc;
}
int shimRead(sqlite3_file* f, void* p, int n, sqlite3_int64 o) { sqlite3_file* r = realOf(f); return r->pMethods->xRead(r, p, n, o); }
int shimWrite(sqlite3_file* f, const void* p, int n, sqlite3_int64 o)
{
    FaultState& st = faults();
    ++st.writes;
    if (st.fault.killAtWrite > 0 && st.writes == st.fault.killAtWrite) std::raise(SIGKILL);
    // Unlike the kill, the failure lasts: with failAtWrite 3, writes 1 and 2 pass, while 3 and all
    // later ones are refused until another fault is set. A failCode of 0 gives SQLITE_FULL.
    if (st.fault.failAtWrite > 0 && st.writes >= st.fault.failAtWrite) return st.fault.failCode ? st.fault.failCode : SQLITE_FULL;
    sqlite3_file* r = realOf(f);
    return r->pMethods->xWrite(r, p, n, o);
}
int shimTruncate(sqlite3_file* f, sqlite3_int64 size) { sqlite3_file* r = realOf(f); return r->pMethods->xTruncate(r, size); }
int shimSync(sqlite3_file* f, int flags)
{
    FaultState& st = faults();
    ++st.syncs;
    // The kill comes before the real sync, so the sync it counts is never carried out.
    if (st.fault.killAtSync > 0 && st.syncs == st.fault.killAtSync) std::raise(SIGKILL);
    sqlite3_file* r = realOf(f);
    return r->pMethods->xSync(r, flags);
}
int shimFileSize(sqlite3_file* f, sqlite3_int64* size) { sqlite3_file* r = realOf(f); return r->pMethods->xFileSize(r, size); }
int shimLock(sqlite3_file* f, int l) { sqlite3_file* r = realOf(f); return r->pMethods->xLock(r, l); }
int shimUnlock(sqlite3_file* f, int l) { sqlite3_file* r = realOf(f); return r->pMethods->xUnlock(r, l); }
int shimCheckReserved(sqlite3_file* f, int* out) { sqlite3_file* r = realOf(f); return r->pMethods->xCheckReservedLock(r, out); }
int shimControl(sqlite3_file* f, int op, void* arg) { sqlite3_file* r = realOf(f); return r->pMethods->xFileControl(r, op, arg); }
int shimSectorSize(sqlite3_file* f) { sqlite3_file* r = realOf(f); return r->pMethods->xSectorSize(r); }
int shimDevice(sqlite3_file* f) { sqlite3_file* r = realOf(f); return r->pMethods->xDeviceCharacteristics(r); }
int shimShmMap(sqlite3_file* f, int i, int sz, int e, void volatile** p) { sqlite3_file* r = realOf(f); return r->pMethods->xShmMap(r, i, sz, e, p); }
int shimShmLock(sqlite3_file* f, int o, int n, int fl) { sqlite3_file* r = realOf(f); return r->pMethods->xShmLock(r, o, n, fl); }
void shimShmBarrier(sqlite3_file* f) { sqlite3_file* r = realOf(f); r->pMethods->xShmBarrier(r); }
int shimShmUnmap(sqlite3_file* f, int d) { sqlite3_file* r = realOf(f); return r->pMethods->xShmUnmap(r, d); }
int shimFetch(sqlite3_file* f, sqlite3_int64 o, int n, void** p) { sqlite3_file* r = realOf(f); return r->pMethods->xFetch(r, o, n, p); }
int shimUnfetch(sqlite3_file* f, sqlite3_int64 o, void* p) { sqlite3_file* r = realOf(f); return r->pMethods->xUnfetch(r, o, p); }

int shimDelete(sqlite3_vfs*, const char* name, int syncDir)
{
    // The file is deleted first, so a kill here leaves the deletion done but nothing that should
    // follow it. Failed deletions count too.
    const int rc = gRealVfs->xDelete(gRealVfs, name, syncDir);
    FaultState& st = faults();
    ++st.deletes;
    if (st.fault.killAfterDelete > 0 && st.deletes == st.fault.killAfterDelete) std::raise(SIGKILL);
    return rc;
}

int shimOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags)
{
    auto* shim = reinterpret_cast<ShimFile*>(f);
    shim->real = reinterpret_cast<sqlite3_file*>(shim + 1);
    shim->real->pMethods = nullptr;
    f->pMethods = nullptr;
    const int rc = gRealVfs->xOpen(gRealVfs, name, shim->real, flags, outFlags);
    if (shim->real->pMethods) {
        // The real file's methods decide which optional members exist (memory maps, shared memory).
        // Written only when it differs, so the check's thread opening a file beside the program's
        // own opening (all of one version) reads it in peace.
        if (gShimMethods.iVersion != shim->real->pMethods->iVersion)
            gShimMethods.iVersion = shim->real->pMethods->iVersion;
        // SQLite closes a file whose methods are set even when opening it failed, so they are set
        // only if the real file has some to close.
        f->pMethods = &gShimMethods;
    }
    return rc;
}

} // namespace

void installFileShim()
{
    // A second run would find the shim itself as the default, and its calls would then go round in
    // a circle.
    if (gRealVfs) return;
    gRealVfs = sqlite3_vfs_find(nullptr);
    gShimVfs = *gRealVfs;
    // SQLite allocates this many bytes per file: room for the shim and the real file behind it.
    gShimVfs.szOsFile = int(sizeof(ShimFile)) + gRealVfs->szOsFile;
    gShimVfs.zName = "cartwise";
    gShimVfs.pNext = nullptr;
    gShimVfs.xOpen = &shimOpen;
    gShimVfs.xDelete = &shimDelete;
    gShimMethods = sqlite3_io_methods{3, &shimClose, &shimRead, &shimWrite, &shimTruncate, &shimSync, &shimFileSize,
                                      &shimLock, &shimUnlock, &shimCheckReserved, &shimControl, &shimSectorSize, &shimDevice,
                                      &shimShmMap, &shimShmLock, &shimShmBarrier, &shimShmUnmap, &shimFetch, &shimUnfetch};
    sqlite3_vfs_register(&gShimVfs, 1);
}

void setFileFault(const FileFault& fault)
{
    // The counts restart with each fault, so its numbers are counted from this call.
    faults() = FaultState{fault, 0, 0, 0};
}
int fileWrites() { return faults().writes; }
int fileSyncs() { return faults().syncs; }
int fileDeletes() { return faults().deletes; }

bool syncPath(const QString& path)
{
    // Shares the count with shimSync: after two syncs by SQLite, this one is the third, and
    // killAtSync 3 stops here.
    FaultState& st = faults();
    ++st.syncs;
    if (st.fault.killAtSync > 0 && st.syncs == st.fault.killAtSync) std::raise(SIGKILL);
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

} // namespace cw::engine
