"""The libraries a Windows program imports, read from its PE import table."""

import struct


def imported_libraries(path):
    """The names of the libraries in the program's import table, in order."""
    with open(path, "rb") as program:
        data = program.read()
    pe = struct.unpack_from("<I", data, 0x3C)[0]
    if data[pe:pe + 4] != b"PE\0\0":
        raise ValueError(f"{path}: not a PE file")
    sections, optional_size = struct.unpack_from("<H12xH", data, pe + 6)
    optional = pe + 24
    magic = struct.unpack_from("<H", data, optional)[0]
    directories = optional + (112 if magic == 0x20B else 96)  # PE32+ or PE32
    import_rva = struct.unpack_from("<I", data, directories + 8)[0]  # the second directory
    table = optional + optional_size

    def offset(rva):
        for index in range(sections):
            size, address, _, raw = struct.unpack_from("<4I", data, table + index * 40 + 8)
            if address <= rva < address + max(size, 1):
                return rva - address + raw
        raise ValueError(f"{path}: address {rva:#x} lies in no section")

    names = []
    descriptor = offset(import_rva) if import_rva else None
    while descriptor is not None:
        name_rva = struct.unpack_from("<I", data, descriptor + 12)[0]
        if name_rva == 0:
            break
        start = offset(name_rva)
        names.append(data[start:data.index(b"\0", start)].decode("ascii"))
        descriptor += 20
    return names
