#!/usr/bin/env python3
"""A slow, lossy link between two TUN devices, as netem's "delay D rate R loss L%" does on each side of a
line (this machine's kernel has no netem): every IP packet that one side sends waits for the line to be
free, takes its length over the rate to go out, then arrives D later on the other side; one packet in
100/L is lost; at most 1,000 packets queue in each direction (netem's default), later ones are dropped.

    link.py NAME_A NAME_B --delay-ms 200 --rate-kbit 2000 --loss-percent 1

Creates the two devices, prints "ready" once they exist (the caller then moves them into their network
namespaces and gives them addresses), and carries packets until it is stopped.
"""
import argparse
import fcntl
import heapq
import os
import random
import select
import struct
import sys
import time

TUNSETIFF = 0x400454CA
IFF_TUN = 0x0001
IFF_NO_PI = 0x1000
QUEUE_LIMIT = 1000


def open_tun(name):
    fd = os.open("/dev/net/tun", os.O_RDWR | os.O_NONBLOCK)
    fcntl.ioctl(fd, TUNSETIFF, struct.pack("16sH", name.encode(), IFF_TUN | IFF_NO_PI))
    return fd


class Direction:
    """One way of the line: packets read from `source` are written to `target`."""

    def __init__(self, target, args, rng):
        self.target = target
        self.delay = args.delay_ms / 1000.0
        self.seconds_per_byte = 8.0 / (args.rate_kbit * 1000.0)
        self.loss = args.loss_percent / 100.0
        self.rng = rng
        self.line_free_at = 0.0
        self.queued = 0

    def send(self, packet, now, arrivals):
        if self.rng.random() < self.loss or self.queued >= QUEUE_LIMIT:
            return
        departs = max(now, self.line_free_at) + len(packet) * self.seconds_per_byte
        self.line_free_at = departs
        self.queued += 1
        heapq.heappush(arrivals, (departs + self.delay, next(counter), self, packet))


counter = iter(range(1 << 62))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("a")
    parser.add_argument("b")
    parser.add_argument("--delay-ms", type=float, required=True)
    parser.add_argument("--rate-kbit", type=float, required=True)
    parser.add_argument("--loss-percent", type=float, required=True)
    parser.add_argument("--seed", type=int, default=1)
    args = parser.parse_args()

    a, b = open_tun(args.a), open_tun(args.b)
    rng = random.Random(args.seed)
    ways = {a: Direction(b, args, rng), b: Direction(a, args, rng)}
    arrivals = []  # (time, order, direction, packet)
    print("ready", flush=True)

    while True:
        now = time.monotonic()
        while arrivals and arrivals[0][0] <= now:
            _, _, way, packet = heapq.heappop(arrivals)
            way.queued -= 1
            try:
                os.write(way.target, packet)
            except OSError:
                pass  # the other side is not up yet, or has gone: the packet is lost
        timeout = max(0.0, arrivals[0][0] - now) if arrivals else None
        readable, _, _ = select.select([a, b], [], [], timeout)
        now = time.monotonic()
        for fd in readable:
            while True:
                try:
                    packet = os.read(fd, 65536)
                except BlockingIOError:
                    break
                ways[fd].send(packet, now, arrivals)


if __name__ == "__main__":
    try:
        main()
    except KeyboardInterrupt:
        sys.exit(0)
