unit U;
interface
resourcestring
  S = 'It''s'#13#10'x' + // c
    'y'; { vxpd }
(* 'no' *) c := #$41#66;
Caption := Translate('A') + 'B';
{$R *.dfm}
