#!/usr/bin/perl
# Reads and writes Palm databases with the Palm::PDB module, so the tests can check that our files
# and the module's agree. One line a fact, fields separated by tabs, bytes as hex:
#   name N | creator C | type T | resdb 0/1 | appinfo HEX | sortinfo HEX
#   record ID FLAGS CATEGORY HEX     (FLAGS: the attribute bits 0x80/0x40/0x20/0x10 as a decimal number;
#                                      CATEGORY "-" where the module keeps none: deleted or busy records)
#   rsrc TYPE ID HEX
# Usage: palm_pdb_interop.pl dump FILE   prints the facts of FILE
#        palm_pdb_interop.pl write FILE  writes FILE from the facts on standard input
use strict;
use warnings;
use Palm::PDB;
use Palm::Raw;

# Raw handles every record database on its own; resource databases need saying.
Palm::PDB::RegisterPRCHandlers('Palm::Raw', ['', '']);

my ($command, $file) = @ARGV;
die "usage: $0 dump|write FILE\n" unless defined $file;

my %flagBits = (Delete => 0x80, Dirty => 0x40, Busy => 0x20, Secret => 0x10);

if ($command eq 'dump') {
    my $pdb = Palm::PDB->new();
    $pdb->Load($file);
    my $resdb = ($pdb->{attributes}{ResDB} || $pdb->{attributes}{resource}) ? 1 : 0;
    print "name\t$pdb->{name}\n";
    print "creator\t$pdb->{creator}\n";
    print "type\t$pdb->{type}\n";
    print "resdb\t$resdb\n";
    print "appinfo\t", unpack("H*", $pdb->{appinfo} // ''), "\n";
    print "sortinfo\t", unpack("H*", $pdb->{sort} // ''), "\n";
    if ($resdb) {
        for my $r (@{$pdb->{resources}}) {
            print "rsrc\t$r->{type}\t$r->{id}\t", unpack("H*", $r->{data}), "\n";
        }
    } else {
        for my $r (@{$pdb->{records}}) {
            my $flags = 0;
            for my $key (keys %flagBits) {
                $flags |= $flagBits{$key} if $r->{attributes}{$key};
            }
            my $category = defined $r->{category} ? $r->{category} : '-';
            print "record\t$r->{id}\t$flags\t$category\t", unpack("H*", $r->{data}), "\n";
        }
    }
} elsif ($command eq 'write') {
    my $pdb = Palm::Raw->new();
    $pdb->{records} = [];
    $pdb->{resources} = [];
    while (my $line = <STDIN>) {
        chomp $line;
        my @f = split /\t/, $line, -1;
        my $key = shift @f;
        if ($key eq 'name' || $key eq 'creator' || $key eq 'type') {
            $pdb->{$key} = $f[0];
        } elsif ($key eq 'resdb') {
            $pdb->{attributes}{ResDB} = 1 if $f[0];
        } elsif ($key eq 'appinfo') {
            $pdb->{appinfo} = pack("H*", $f[0]);
        } elsif ($key eq 'sortinfo') {
            $pdb->{sort} = pack("H*", $f[0]);
        } elsif ($key eq 'record') {
            my ($id, $flags, $category, $hex) = @f;
            $category = 0 if $category eq "-";
            my %attributes;
            for my $name (keys %flagBits) {
                $attributes{$name} = 1 if $flags & $flagBits{$name};
            }
            push @{$pdb->{records}},
                { id => $id, category => $category, attributes => \%attributes, data => pack("H*", $hex) };
        } elsif ($key eq 'rsrc') {
            push @{$pdb->{resources}}, { type => $f[0], id => $f[1], data => pack("H*", $f[2]) };
        } else {
            die "unknown line: $line\n";
        }
    }
    $pdb->Write($file);
} else {
    die "unknown command $command\n";
}
