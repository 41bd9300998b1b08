// The few WASI preview 1 calls the neocap command makes, for the node runner: argument bytes
// passed through unchanged, writes to standard output and error handed to the host, and the exit
// status. A host write callback throws {code: "ENOSPC"} or similar to report a failed write.
// The page needs none of this: its module imports nothing.
module.exports = (function () {
  "use strict";

  const ERRNO = { SUCCESS: 0, BADF: 8, IO: 29, NOSPC: 51, PIPE: 64, SPIPE: 70 };
  const HOST_ERRORS = { EBADF: ERRNO.BADF, ENOSPC: ERRNO.NOSPC, EPIPE: ERRNO.PIPE };
  const CHARACTER_DEVICE = 2;

  class Exit {
    constructor(status) {
      this.status = status;
    }
  }

  // args: an array of Uint8Array (program name first); write(fd, bytes) sends output.
  function imports(args, write, getMemory) {
    const view = () => new DataView(getMemory().buffer);
    const bytes = () => new Uint8Array(getMemory().buffer);
    const preview1 = {
      args_sizes_get(countOut, sizeOut) {
        view().setUint32(countOut, args.length, true);
        view().setUint32(sizeOut, args.reduce((sum, a) => sum + a.length + 1, 0), true);
        return ERRNO.SUCCESS;
      },
      args_get(pointersOut, bufferOut) {
        let offset = bufferOut;
        args.forEach((arg, i) => {
          view().setUint32(pointersOut + 4 * i, offset, true);
          bytes().set(arg, offset);
          bytes()[offset + arg.length] = 0;
          offset += arg.length + 1;
        });
        return ERRNO.SUCCESS;
      },
      environ_sizes_get(countOut, sizeOut) {
        view().setUint32(countOut, 0, true);
        view().setUint32(sizeOut, 0, true);
        return ERRNO.SUCCESS;
      },
      environ_get() {
        return ERRNO.SUCCESS;
      },
      fd_write(fd, iovs, iovsLength, writtenOut) {
        if (fd !== 1 && fd !== 2) return ERRNO.BADF;
        const chunks = [];
        for (let i = 0; i < iovsLength; i++) {
          const base = view().getUint32(iovs + 8 * i, true);
          const length = view().getUint32(iovs + 8 * i + 4, true);
          chunks.push(bytes().slice(base, base + length));
        }
        const data = concat(chunks);
        try {
          write(fd, data);
        } catch (error) {
          return HOST_ERRORS[error && error.code] || ERRNO.IO;
        }
        view().setUint32(writtenOut, data.length, true);
        return ERRNO.SUCCESS;
      },
      fd_fdstat_get(fd, statOut) {
        if (fd > 2) return ERRNO.BADF;
        const stat = view();
        for (let i = 0; i < 24; i++) stat.setUint8(statOut + i, 0);
        stat.setUint8(statOut, CHARACTER_DEVICE);
        return ERRNO.SUCCESS;
      },
      fd_seek() {
        return ERRNO.SPIPE;
      },
      fd_close() {
        return ERRNO.SUCCESS;
      },
      fd_prestat_get() {
        return ERRNO.BADF;
      },
      fd_prestat_dir_name() {
        return ERRNO.BADF;
      },
      proc_exit(status) {
        throw new Exit(status);
      },
    };
    return { wasi_snapshot_preview1: preview1 };
  }

  function concat(chunks) {
    const total = chunks.reduce((sum, c) => sum + c.length, 0);
    const data = new Uint8Array(total);
    let offset = 0;
    for (const chunk of chunks) {
      data.set(chunk, offset);
      offset += chunk.length;
    }
    return data;
  }

  // Runs a WASI command module to its end; returns its exit status.
  function runCommand(module, args, write) {
    let memory = null;
    const instance = new WebAssembly.Instance(module, imports(args, write, () => memory));
    memory = instance.exports.memory;
    try {
      instance.exports._start();
      return 0;
    } catch (error) {
      if (error instanceof Exit) return error.status;
      throw error;
    }
  }

  return { runCommand };
})();
