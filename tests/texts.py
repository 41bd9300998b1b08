"""The texts neocap prints, as bytes: shared by the end-to-end table and the model."""

USAGE = (
    b"[neocap v1.0, by the neocap authors, Jun95]\n"
    b"Match transformer impedence to capacitor\n"
    b"\n"
    b"usage: neocap [parm1] [parm2] {parm3}\n"
    b"  where: parm1 - neon sign transformer output voltage\n"
    b"         parm2 - neon sign transformer current in milliamps\n"
    b"         parm3 - current cycle rate - defaults to 60 Hz for US\n"
    b"\n"
    b"Examples: neocap 15000 30 \n"
    b"            neocap 12000 120 60\n"
    b"            neocap 15000 60 120"
)

CURRENT = b"\nCurrent must be greater than 0!"
CYCLE_RATE = b"\nCurrent cycle rate must be greater than 0!"
ZERO_VOLTAGE = b"\nVoltage must not be 0!"
RANGE = b"\nValue out of range!"


def report(imped, cap, watts):
    """The three report lines around the printed figures (bytes)."""
    return (b"\nTransformer impedence  : " + imped + b" ohm(s)\n"
            b"Matched capacitance    : " + cap + b" uF\n"
            b"Wattage                : " + watts + b" watts\n")
